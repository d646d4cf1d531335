#!/bin/sh
# Redraws content/textures/Icons after the items or their models change: the item models
# first, then a drawn icon for every item, then every item that has a model drawn from it
# by the game's renderer (EMBERWILD names the program; default build/emberwild).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
python3 "$root/tools/make_item_models.py"
python3 "$root/tools/make_item_icons.py" "$root/content"
"${EMBERWILD:-$root/build/emberwild}" --render-icons "$root/content/textures/Icons"
