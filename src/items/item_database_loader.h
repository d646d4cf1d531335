#pragma once
/// Reads the item database asset and checks it as a whole. Every problem is reported with its
/// JSON pointer, and an asset with any problem loads nothing (the engine drops it).

#include "hearth/content_node.h"
#include "hearth/field_codec.h"
#include "items/item_database.h"

namespace Emberwild {

/// The readers behind the asset's two fields, and the checks of the whole content.
class ItemDatabaseLoader {
 public:
  /// Reads "m_Categories": definitions, ids and categories, and every check of the items alone.
  static void ReadCategories(const hearth::ContentNode& node, ItemDatabase& database, hearth::ReadContext& context);
  /// Reads "m_ItemProperties": the property definitions and their own checks.
  static void ReadItemProperties(const hearth::ContentNode& node, ItemDatabase& database, hearth::ReadContext& context);
  /// Checks every item's property values against the definitions (names known, kinds equal).
  /// `categoriesPointer` is the pointer of the categories array ("/m_Categories").
  static void CheckAgainstDefinitions(const ItemDatabase& database, const std::string& categoriesPointer,
                                      hearth::ReadContext& context);
  /// The message left at "/m_ItemProperties" while items with properties wait for their definitions.
  static const char* MissingDefinitionsMessage();
};

}  // namespace Emberwild

namespace hearth {

template <>
struct FieldCodec<Emberwild::detail::ItemDatabaseCategoriesField> {
  static void Read(const ContentNode& node, Emberwild::detail::ItemDatabaseCategoriesField& value,
                   ReadContext& context) {
    Emberwild::ItemDatabaseLoader::ReadCategories(node, *value.owner, context);
  }
  // Assets are never cloned; the owner's content is what a copy would share.
  static void Copy(const Emberwild::detail::ItemDatabaseCategoriesField&,
                   Emberwild::detail::ItemDatabaseCategoriesField&, const CloneMap&) {}
};

template <>
struct FieldCodec<Emberwild::detail::ItemDatabasePropertiesField> {
  static void Read(const ContentNode& node, Emberwild::detail::ItemDatabasePropertiesField& value,
                   ReadContext& context) {
    Emberwild::ItemDatabaseLoader::ReadItemProperties(node, *value.owner, context);
  }
  static void Copy(const Emberwild::detail::ItemDatabasePropertiesField&,
                   Emberwild::detail::ItemDatabasePropertiesField&, const CloneMap&) {}
};

/// A property value: {"m_Name": ..., "m_Type": ..., and the one member of its kind}.
template <>
struct FieldCodec<Emberwild::ItemProperty::Value> {
  static void Read(const ContentNode& node, Emberwild::ItemProperty::Value& value, ReadContext& context);
  static void Copy(const Emberwild::ItemProperty::Value& source, Emberwild::ItemProperty::Value& target,
                   const CloneMap&) {
    target = source;
  }
};

}  // namespace hearth
