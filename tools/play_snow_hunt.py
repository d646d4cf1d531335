#!/usr/bin/env python3
"""Plays the hunt of the snow level's playthrough through the headless driver, one input at a
time, and writes the inputs it gave into examples/playthrough_snow.ews after the line that
marks where they begin: the script then replays the same play.

    tools/play_snow_hunt.py        (after a build: it runs build/emberwild)

Everything before the marker is the hand-written start of the snow half. The hunt walks up to
the nearest creature of a group and strikes at its head with the held hatchet, searches each
body (E) and drags its pathogen samples into the bag (a drag, as the task asks; fur is taken
with a shift-click); between the groups the script crafts the fur hat, leaves for the map and
comes back, and at the end leaves for the map with the snow's stars lit. Whatever the driver
prints goes to its own checks; only inputs (`aim`, `joystick`, `step`, `frames`, keys, clicks,
slot presses and drags), `teleport` for the long walks, and the checks are written. Run it
again when the creatures' rules change the way a fight goes.
"""
import json
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
BIN = os.path.join(ROOT, "build", "emberwild")
SCRIPT = os.path.join(ROOT, "examples", "playthrough_snow.ews")
MARKER = "# ---- The hunt: the lines from here on are written by tools/play_snow_hunt.py."



class Driver:
    def __init__(self, prefix_lines):
        self.p = subprocess.Popen([BIN, '--headless', '--script', '-'], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1, cwd=ROOT)
        self.out = []
        for line in prefix_lines:
            self.raw(line)
        self.sync()

    def raw(self, line):
        self.p.stdin.write(line + '\n')
        self.p.stdin.flush()

    def sync(self):
        # Drain what the prefix printed: ask for a marker state and read up to it.
        self.raw('get-pref __sync__')
        while True:
            l = self.p.stdout.readline()
            if not l:
                raise RuntimeError('driver ended')
            if l.startswith('{"error"') or l.startswith('{"expect"'):
                print('PREFIX:', l.strip(), file=sys.stderr)
            if '__sync__' in l:
                return

    def send(self, line, comment=None):
        self.out.append(line + ('   # ' + comment if comment else ''))
        self.raw(line)

    def note(self, text):
        """A comment line in the written script."""
        self.out.append('')
        for line in text.split('\n'):
            self.out.append('# ' + line)

    def check(self, section, *expects):
        """Writes `state SECTION` and its expects, and holds the play to them now."""
        self.out.append('state ' + section)
        value = self.state(section)
        for path, op, want in expects:
            if isinstance(want, list):
                for i, each in enumerate(want):
                    self.out.append('expect %s.%s[%d] %s %s' % (section, path, i, op, json.dumps(each, ensure_ascii=False)))
            else:
                self.out.append('expect %s.%s %s %s' % (section, path, op, json.dumps(want, ensure_ascii=False)))
            got = value
            for part in path.replace(']', '').replace('[', '.').split('.'):
                got = got[int(part)] if part.isdigit() else got[part]
            ok = {'==': got == want, '>=': got >= want, '<=': got <= want}[op]
            if not ok:
                raise RuntimeError('%s.%s is %r, not %s %r' % (section, path, got, op, want))
        return value

    def state(self, section):
        self.raw('state ' + section)
        while True:
            l = self.p.stdout.readline()
            if not l:
                raise RuntimeError('driver ended')
            d = json.loads(l)
            if section in d:
                return d[section]
            print('OUT:', l.strip()[:300], file=sys.stderr)
            if 'error' in d:
                raise RuntimeError(l)

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def flat(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


def fmt(v):
    return ' '.join('%.2f' % x for x in v)


class Bot:
    def __init__(self, d):
        self.d = d
        self.kills = 0

    def creatures(self):
        return self.d.state('creatures')['list']

    def player(self):
        return self.d.state('player')

    def near(self, centre, radius):
        return [c['id'] for c in self.creatures() if not c['dead'] and flat(c['position'], centre) < radius]

    def members(self, ids):
        return [c for c in self.creatures() if c['id'] in ids]

    def walk_to(self, target, within, limit=40.0):
        d = self.d
        t = 0.0
        last = None
        side = 1
        while t < limit:
            p = self.player()['position']
            if flat(p, target) <= within:
                break
            if last is not None and flat(p, last) < 0.05:
                # Held up (a body lying in the way): a jump and a step to the side.
                d.send('key Space tap')
                d.send('joystick %d 1' % side)
                d.send('step 0.4')
                side = -side
                t += 0.4
            last = p
            d.send('aim %s' % fmt([target[0], p[1] + 1.5, target[2]]))
            d.send('joystick 0 1')
            d.send('step 0.2')
            t += 0.2
        d.send('joystick 0 0')
        d.send('step 0.1')

    def fight(self, ids, limit=900.0):
        """Kills the creatures of ids one at a time: waits until one stands apart from the
        others, walks up to it and strikes at its head."""
        d = self.d
        t = 0.0
        walking = False
        target = None
        waited = 0
        while t < limit:
            cs = [c for c in self.members(ids) if not c['dead']]
            if not cs:
                break
            pl = self.player()
            if pl['health'] <= 0:
                raise RuntimeError('the player died')
            p = pl['position']
            chasing = [c for c in cs if c['goal'] == 'KillPlayer']
            if not chasing and pl['health'] < 90:
                # Nobody after the player: stand and let health come back first.
                if walking:
                    d.send('joystick 0 0')
                    walking = False
                d.send('step 2')
                t += 2
                continue
            if chasing:
                chasing.sort(key=lambda c: flat(p, c['position']))
                c = chasing[0]
            else:
                def apart(c):
                    others = [flat(c['position'], o['position']) for o in cs if o['id'] != c['id']]
                    return min(others) if others else 99
                lone = [c for c in cs if apart(c) > 12 or waited >= 60]
                if target is not None and target in [c['id'] for c in lone]:
                    c = next(c for c in lone if c['id'] == target)
                elif lone:
                    lone.sort(key=lambda c: flat(p, c['position']))
                    c = lone[0]
                    target = c['id']
                else:
                    # None alone yet: wait where none sees the player.
                    if walking:
                        d.send('joystick 0 0')
                        walking = False
                    d.send('step 1')
                    t += 1
                    waited += 1
                    continue
            cp = c['position']
            dist = flat(p, cp)
            if dist > 1.7:
                d.send('aim %s' % fmt([cp[0], cp[1] + 1.3, cp[2]]))
                if not walking:
                    d.send('joystick 0 1')
                    walking = True
                d.send('step 0.2')
                t += 0.2
                continue
            if walking:
                d.send('joystick 0 0')
                walking = False
            hit = None
            for dy in (1.83, 1.7, 1.5, 1.3, 1.0, 0.7):
                d.send('aim %s' % fmt([cp[0], cp[1] + dy, cp[2]]))
                d.send('frames 1')
                v = d.state('view')
                if v['object'] and '/Cannibal Snow' in v['object'] and v['distance'] is not None and v['distance'] < 1.2:
                    hit = v['object']
                    break
            if hit is None:
                # Out of the blade's reach: a step closer, or back when it stands too near to aim at.
                d.send('aim %s' % fmt([cp[0], cp[1] + 1.3, cp[2]]))
                d.send('joystick 0 %d' % (-1 if dist < 0.9 else 1))
                d.send('step 0.15')
                d.send('joystick 0 0')
                t += 0.15
                continue
            d.send('key Mouse0 tap')
            d.send('step 0.9')
            t += 0.9
        if walking:
            d.send('joystick 0 0')
        d.send('step 0.3')

    def find_bodies(self, c):
        """Points of bodies' loot boxes near where c fell that the view meets, nearest first."""
        d = self.d
        cp = c['position']
        self.walk_to(cp, 1.6, limit=10)
        found = []
        for r in (0.0, 0.5, 0.9, 1.3, 1.7):
            for k in range(8 if r > 0 else 1):
                a = 2 * math.pi * k / 8
                for dy in (0.15, 0.35):
                    pt = [cp[0] + r * math.cos(a), cp[1] + dy, cp[2] + r * math.sin(a)]
                    d.send('aim %s' % fmt(pt))
                    d.send('frames 1')
                    d.raw('raycast 6')
                    while True:
                        l = d.p.stdout.readline()
                        if l.startswith('{"raycast"'):
                            break
                    ray = json.loads(l)['raycast']
                    obj = ray.get('object') or ''
                    if obj.endswith('/Figure/Trunk/Body') and flat(ray['point'], cp) < 2.0:
                        if all(flat(ray['point'], f) > 0.4 for f in found):
                            found.append(ray['point'])
            if len(found) >= 3:
                break
        return found

    def drink(self, below=45):
        """With the bag open, taps on the hotbar's water until thirst is nearly full again."""
        d = self.d
        pl = self.player()
        if pl['thirst'] >= below:
            return
        slots = d.state('hotbar')['slots']
        water = [s for s in slots if s['name'] == 'Water Bottle']
        if not water:
            return
        d.send('key Tab tap')
        d.send('step 0.6')
        want = int(math.ceil((100 - pl['thirst']) / 15.0))
        for s in water:
            for _ in range(min(want, s['count'])):
                d.send('press-slot Hotbar %d' % s['index'])
                d.send('release-slot Hotbar %d' % s['index'])
                want -= 1
        d.send('key Tab tap')
        d.send('step 0.6')
        d.send('type 2', 'the hatchet again')
        d.send('step 1.3')

    def eat(self, below=30):
        """With the bag open, a food stack onto the hotbar's free place and taps on it until
        hunger is nearly full again: one need kept up keeps health coming back."""
        d = self.d
        pl = self.player()
        if pl['hunger'] >= below:
            return
        foods = {'Cooked Meat': 30, 'Canned Beans': 35}
        slots = self.inventory()
        food = next((x for x in slots if x['name'] in foods), None)
        hotbar = d.state('hotbar')['slots']
        free = next((x['index'] for x in hotbar if x['name'] is None), None)
        if food is None or free is None:
            return
        d.send('key Tab tap')
        d.send('step 0.6')
        d.send('drag-slot Inventory %d Hotbar %d' % (food['index'], free))
        want = int(math.ceil((100 - pl['hunger']) / float(foods[food['name']])))
        for _ in range(min(want, food['count'])):
            d.send('press-slot Hotbar %d' % free)
            d.send('release-slot Hotbar %d' % free)
        d.send('key Tab tap')
        d.send('step 0.6')
        d.send('type 2', 'the hatchet again')
        d.send('step 1.3')

    def inventory(self):
        return self.d.state('inventory')['slots']

    def open_body(self, point):
        d = self.d
        self.walk_to(point, 1.3, limit=6)
        for _ in range(16):
            d.send('aim %s' % fmt(point))
            d.send('frames 1')
            v = d.state('view')
            if v['opensScreen']:
                break
            # A little nearer, a short step at a time: walking onto a body holds the player fast.
            d.send('joystick 0 0.3')
            d.send('frames 2')
            d.send('joystick 0 0')
            d.send('frames 1')
        else:
            return None
        d.send('key E tap')
        d.send('step 0.6')
        lt = d.state('loot')
        return lt['current']['items'] if lt['open'] else None

    def close_loot(self):
        d = self.d
        for _ in range(3):
            d.send('key Tab tap')
            d.send('step 0.6')
            if not d.state('loot')['open']:
                break
        else:
            raise RuntimeError('the loot screen stays open')
        # Back off the body before walking on.
        d.send('joystick 0 -1')
        d.send('step 0.3')
        d.send('joystick 0 0')

    def loot(self, c, take=('Pathogen', 'Fur')):
        d = self.d
        for point in self.find_bodies(c):
            items = self.open_body(point)
            if items is None:
                continue
            if not any(it and it.startswith('Pathogen') for it in items):
                self.close_loot()  # a body searched already
                continue
            for i, it in enumerate(items):
                if not it:
                    continue
                name = it.rsplit(' ', 1)[0]
                if name not in take:
                    continue
                slots = self.inventory()
                if name == 'Pathogen':
                    target = next((s['index'] for s in slots if s['name'] == 'Pathogen' and s['count'] <= 38), None)
                    if target is None:
                        target = next(s['index'] for s in slots if s['name'] is None)
                    d.send('drag-slot Loot %d Inventory %d' % (i, target))
                else:
                    d.send('press-slot Loot %d shift' % i)
                    d.send('release-slot Loot %d shift' % i)
            self.close_loot()
            return
        # A body lying where the view cannot reach it (downhill, in a hollow) is left.
        print('left the body of %s' % c['id'], file=sys.stderr)


def pause_to_map(d, note):
    d.note(note)
    d.send('key Escape tap')
    d.send('frames 1')
    d.check('pause', ('paused', '==', True))
    d.send('click "/Canvas/Pause/Panel/Map"')
    d.send('frames 2')
    d.check('scene', ('name', '==', 'select'))


def enter_snow(d):
    d.send('click /Canvas/Snow')
    d.send('frames 110')
    d.check('scene', ('name', '==', 'snow'))
    d.send('step 1')


def craft_fur_hat(d):
    d.note('Four fur from the two bodies and a rope from the camp: a fur hat, crafted in the bag, pays the\nclothes task.')
    d.send('key Tab tap')
    d.send('step 0.6')
    d.send('click "/Canvas/Crafting Window/Categories/Clothes"')
    d.send('click "/Canvas/Crafting Window/Recipes/List/Recipe Slot (Fur Hat)"')
    d.send('click "/Canvas/Crafting Window/Inspector/Craft"')
    d.send('step 8.2')
    d.check('tasks', ('flags[2]', '==', True))
    d.check('tips', ('text', '==', '非常棒！完成衣服任务，获得2个钻石的奖励'))
    d.send('click /Canvas/Tips/Window/Close')
    d.send('key Tab tap')
    d.send('step 0.6')


def hunt(d, b, centre, radius, note):
    d.note(note)
    b.drink()
    b.eat()
    ids = b.near(centre, radius)
    if not ids:
        raise RuntimeError('no creature near %s' % (centre,))
    b.fight(ids)
    for c in b.members(ids):
        b.drink(30)
        if not c['dead']:
            raise RuntimeError('creature %s still alive after the fight' % c['id'])
        b.loot(c)
    print('hunted', note.split(':')[0], d.state('tasks')['count'], file=sys.stderr)
    return len(ids)


def main():
    lines = [l.rstrip('\n') for l in open(SCRIPT)]
    if MARKER not in lines:
        raise SystemExit('no marker line in ' + SCRIPT)
    prefix = lines[:lines.index(MARKER) + 1]
    d = Driver(prefix)
    b = Bot(d)
    d.send('type 2', 'the hatchet again')
    d.send('step 1.3')
    hunt(d, b, [-48, 0, -140], 25, 'The lake camp\'s two, by the lake: each one walked up to and struck at the head; each body\nsearched with E, its fur shift-clicked and its samples dragged into the bag.')
    d.check('tasks', ('count', '==', '24'), ('flags[4]', '==', False))
    d.note('The lake camp tops up from behind: away to the camp first (teleport 2 of 6).')
    d.send('teleport 0 1 -90 0')
    d.send('step 0.5')
    craft_fur_hat(d)
    d.note('The hollow, south-east: a long walk (teleport 3 of 6).')
    d.send('teleport 40 8 -128 135')
    d.send('step 0.5')
    hunt(d, b, [48, 0, -142], 25, 'The hollow\'s three.')
    d.check('tasks', ('count', '==', '60'))
    d.note('Back to the camp (teleport 4 of 6) to leave from there.')
    d.send('teleport 0 1 -90 0')
    d.send('step 0.5')
    before = d.state('inventory')['slots']
    pause_to_map(d, 'Midway, to the map from the pause page, which saves the level first; the map shows the four\nsnow stars of the tasks done so far.')
    d.check('map', ('snowStars', '==', 4), ('forestStars', '==', 5))
    enter_snow(d)
    d.note('Back in the snow, everything is as it was left: the bag, the tasks, the shelter, the place.')
    after = d.check('inventory')
    def totals(slots):
        held = {}
        for x in slots:
            if x['name'] is not None:
                held[x['name']] = held.get(x['name'], 0) + x['count']
        return held
    if totals(before) != totals(after['slots']):
        raise RuntimeError('the bag came back as %r, was %r' % (totals(after['slots']), totals(before)))
    # The same stacks; the restore puts the jewels last.
    for x in after['slots']:
        if x['name'] is not None:
            d.out.append('expect inventory.slots[%d].name == %s' % (x['index'], json.dumps(x['name'])))
            d.out.append('expect inventory.slots[%d].count == %d' % (x['index'], x['count']))
    d.check('tasks', ('count', '==', '60'), ('flags', '==', [True, True, True, True, False]))
    d.check('buildings', ('list[0].pieces[2].piece', '==', 'Roof (Wood)'))
    d.send('type 2')
    d.send('step 1.3')
    d.note('The hollow again (teleport 5 of 6).')
    d.send('teleport 40 8 -128 135')
    d.send('step 0.5')
    hunt(d, b, [48, 0, -142], 30, 'The hollow has its three again (a level entered again makes new creatures).')
    count = int(d.state('tasks')['count'])
    d.check('tasks', ('count', '==', str(count)), ('flags[4]', '==', False))
    d.note('Back to the lake camp (teleport 6 of 6); its bodies bring the bag to 108.')
    d.send('teleport -34 4 -138 300')
    d.send('step 0.5')
    hunt(d, b, [-48, 0, -140], 25, 'The lake camp\'s two again.')
    d.check('tasks', ('flags', '==', [True, True, True, True, True]))
    d.check('jewels', ('stored', '==', 33))
    pause_to_map(d, 'Out to the map: five stars for each level, and all ten flags stored.')
    d.check('map', ('forestStars', '==', 5), ('snowStars', '==', 5))
    d.close()
    with open(SCRIPT, 'w') as out:
        out.write('\n'.join(prefix + d.out) + '\n')


if __name__ == '__main__':
    main()
