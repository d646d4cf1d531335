/*
 * Reads the item database from content and reports every rule it finds broken, each with a pointer
 * to its place. The two top-level fields may arrive in either order: each reader checks its own
 * part and sets a flag, and the one that runs second compares the items with the property
 * definitions. Single property values are read by the FieldCodec at the end, which runs while the
 * categories are read, before the checks. Most checks go through Report, which stays silent about
 * a place that already has an error, so the order of checks decides which message is seen.
 */
#include "items/item_database_loader.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "hearth/world.h"

namespace Emberwild {

// ---- field lists of the nested structures ----

HEARTH_STRUCT_FIELDS(ItemProperty::Definition) {
  fields.Add("m_Name", &ItemProperty::Definition::m_Name);
  fields.Add("m_Type", &ItemProperty::Definition::m_Type);
}
// For the payload structures from here to RandomFloat, this list is also what ReadStructPayload
// demands: a field added here becomes required in the content.
HEARTH_STRUCT_FIELDS(ItemProperty::Int) {
  fields.Add("m_Current", &ItemProperty::Int::m_Current);
  fields.Add("m_Default", &ItemProperty::Int::m_Default);
}
HEARTH_STRUCT_FIELDS(ItemProperty::IntRange) {
  fields.Add("m_Current", &ItemProperty::IntRange::m_Current);
  fields.Add("m_Min", &ItemProperty::IntRange::m_Min);
  fields.Add("m_Max", &ItemProperty::IntRange::m_Max);
}
HEARTH_STRUCT_FIELDS(ItemProperty::RandomInt) {
  fields.Add("m_Min", &ItemProperty::RandomInt::m_Min);
  fields.Add("m_Max", &ItemProperty::RandomInt::m_Max);
}
HEARTH_STRUCT_FIELDS(ItemProperty::Float) {
  fields.Add("m_Current", &ItemProperty::Float::m_Current);
  fields.Add("m_Default", &ItemProperty::Float::m_Default);
}
HEARTH_STRUCT_FIELDS(ItemProperty::FloatRange) {
  fields.Add("m_Current", &ItemProperty::FloatRange::m_Current);
  fields.Add("m_Min", &ItemProperty::FloatRange::m_Min);
  fields.Add("m_Max", &ItemProperty::FloatRange::m_Max);
}
HEARTH_STRUCT_FIELDS(ItemProperty::RandomFloat) {
  fields.Add("m_Min", &ItemProperty::RandomFloat::m_Min);
  fields.Add("m_Max", &ItemProperty::RandomFloat::m_Max);
}
HEARTH_STRUCT_FIELDS(RequiredItem) {
  fields.Add("m_Name", &RequiredItem::m_Name).Names(kItemNames);
  fields.Add("m_Amount", &RequiredItem::m_Amount);
}
HEARTH_STRUCT_FIELDS(Recipe) {
  fields.Add("m_Duration", &Recipe::m_Duration);
  fields.Add("m_RequiredItems", &Recipe::m_RequiredItems);
}
HEARTH_STRUCT_FIELDS(ItemData) {
  fields.Add("m_Name", &ItemData::m_Name);
  fields.Add("m_DisplayName", &ItemData::m_DisplayName);
  fields.Add("m_DisplayNameEnglish", &ItemData::m_DisplayNameEnglish);
  // The id and the category are read only to be compared; AssignIdsAndCategories then overwrites
  // both from the item's position.
  fields.Add("m_Id", &ItemData::m_Id);
  fields.Add("m_Category", &ItemData::m_Category);
  fields.Add("m_Icon", &ItemData::m_Icon);
  fields.Add("m_WorldObject", &ItemData::m_WorldObject);
  fields.Add("m_Descriptions", &ItemData::m_Descriptions);
  fields.Add("m_DescriptionsEnglish", &ItemData::m_DescriptionsEnglish);
  fields.Add("m_StackSize", &ItemData::m_StackSize);
  fields.Add("m_PropertyValues", &ItemData::m_PropertyValues);
  fields.Add("m_IsBuildable", &ItemData::m_IsBuildable);
  fields.Add("m_IsCraftable", &ItemData::m_IsCraftable);
  fields.Add("m_Recipe", &ItemData::m_Recipe);
}
HEARTH_STRUCT_FIELDS(ItemCategory) {
  fields.Add("m_Name", &ItemCategory::m_Name);
  fields.Add("m_Items", &ItemCategory::m_Items);
}

namespace {

using hearth::ContentNode;
using hearth::ReadContext;
using ItemProperty::Type;

// Each reader gets only the node of its own field, so these two pointers name the other field's
// place in the asset.
constexpr const char* kCategoriesPointer = "/m_Categories";
constexpr const char* kItemPropertiesPointer = "/m_ItemProperties";
// RemoveMissingDefinitions finds the error again by this exact text, so the report and the removal
// must share this one constant.
constexpr const char* kMissingDefinitions =
    "missing: the items have property values, and their names and kinds must be defined here";

// Pointers are built step by step: At(At("/m_Categories", 2), "m_Name") gives
// "/m_Categories/2/m_Name".
std::string At(const std::string& pointer, std::string_view key) { return pointer + "/" + std::string(key); }
std::string At(const std::string& pointer, std::size_t index) { return pointer + "/" + std::to_string(index); }

// One problem, one line: a place the engine's reader already complained about is not reported twice.
bool AlreadyReported(const ReadContext& context, const std::string& pointer) {
  for (const hearth::ContentError& error : context.Errors()) {
    if (error.pointer == pointer) return true;
    // An error below the place counts as well, but only at a slash: for "/m_Categories/1", an
    // error at "/m_Categories/1/m_Name" matches and one at "/m_Categories/10" does not. An error
    // at a parent does not silence its children.
    if (error.pointer.size() > pointer.size() && error.pointer.starts_with(pointer) &&
        error.pointer[pointer.size()] == '/')
      return true;
  }
  return false;
}

// The first message at a place wins. A complaint about a member also silences a later one about
// the object around it, so the narrower checks should run first.
void Report(ReadContext& context, const std::string& pointer, std::string message) {
  if (!AlreadyReported(context, pointer)) context.Fail(pointer, std::move(message));
}

// ---- one property value ----

struct PayloadKey {
  const char* key;
  Type type;
};
// Links the member that holds a payload to the kind it implies, and is searched both ways. A new
// kind needs a row here and a case in ReadPayload; None has no row because it carries no payload.
constexpr PayloadKey kPayloadKeys[] = {
    {"m_Bool", Type::Bool},
    {"m_Int", Type::Int},
    {"m_IntRange", Type::IntRange},
    {"m_RandomInt", Type::RandomInt},
    {"m_Float", Type::Float},
    {"m_FloatRange", Type::FloatRange},
    {"m_RandomFloat", Type::RandomFloat},
    {"m_String", Type::String},
    {"m_Sound", Type::Sound},
};

const PayloadKey* FindPayloadKey(std::string_view key) {
  for (const PayloadKey& entry : kPayloadKeys)
    if (key == entry.key) return &entry;
  return nullptr;
}

// A kind without a row, such as None, gives an empty text, never null, so callers can build a
// string from it.
const char* PayloadKeyOf(Type type) {
  for (const PayloadKey& entry : kPayloadKeys)
    if (entry.type == type) return entry.key;
  return "";
}

// Reads the structure, then insists that every registered field is present, so that a forgotten
// member is not quietly replaced by its default. An Int payload with only "m_Current" is reported
// as missing "m_Default".
template <class S>
S ReadStructPayload(const ContentNode& node, ReadContext& context) {
  S value;
  hearth::FieldCodec<S>::Read(node, value, context);
  // Without an object there are no members to look for, and listing each as missing would only add
  // noise.
  if (!node.IsObject()) return value;
  for (const hearth::FieldInfo& field : hearth::StructFields<S>())
    if (!node.Has(field.name)) context.Fail(node, "missing \"" + field.name + "\"");
  return value;
}

// The caller passes a node only when its member name belongs to `type`, so each case can read the
// node as that kind without testing it again.
ItemProperty::Payload ReadPayload(Type type, const ContentNode& node, ReadContext& context) {
  switch (type) {
    case Type::Bool: {
      bool flag = false;
      hearth::FieldCodec<bool>::Read(node, flag, context);
      return flag;
    }
    case Type::Int:
      return ReadStructPayload<ItemProperty::Int>(node, context);
    case Type::IntRange:
      return ReadStructPayload<ItemProperty::IntRange>(node, context);
    case Type::RandomInt:
      return ReadStructPayload<ItemProperty::RandomInt>(node, context);
    case Type::Float:
      return ReadStructPayload<ItemProperty::Float>(node, context);
    case Type::FloatRange:
      return ReadStructPayload<ItemProperty::FloatRange>(node, context);
    case Type::RandomFloat:
      return ReadStructPayload<ItemProperty::RandomFloat>(node, context);
    case Type::String: {
      std::string text;
      hearth::FieldCodec<std::string>::Read(node, text, context);
      return text;
    }
    case Type::Sound: {
      ItemProperty::SoundClip clip;
      hearth::FieldCodec<ItemProperty::SoundClip>::Read(node, clip, context);
      return clip;
    }
    case Type::None:
      break;
  }
  return {};
}

// ---- checks of the items alone ----

struct ItemPlace {
  // Points into the database's own vectors, so a place is usable only while the categories stay
  // unchanged.
  const ItemData* item;
  std::string pointer;
};

// Flattens the categories into one list in look-up order, each item with its pointer, such as
// "/m_Categories/0/m_Items/3". The caller gives the start of the pointer because it may not be
// reading the categories node.
std::vector<ItemPlace> WalkItems(const ItemDatabase& database, const std::string& categoriesPointer) {
  std::vector<ItemPlace> places;
  for (std::size_t c = 0; c < database.Categories().size(); ++c) {
    const std::vector<ItemData>& items = database.Categories()[c].m_Items;
    for (std::size_t i = 0; i < items.size(); ++i)
      places.push_back({&items[i], At(At(At(categoriesPointer, c), "m_Items"), i)});
  }
  return places;
}

// Integer and float ranges share this check by passing doubles. Both bounds are allowed values:
// with 0 .. 10, a current of 10 passes and 11 is reported.
void CheckRange(ReadContext& context, const std::string& pointer, double current, double min, double max,
                bool hasCurrent) {
  // A reversed range ends the check, since no current value could lie inside it.
  if (min > max) return Report(context, pointer, "\"m_Min\" is above \"m_Max\"");
  if (hasCurrent && (current < min || current > max))
    Report(context, At(pointer, "m_Current"), "\"m_Current\" lies outside \"m_Min\" .. \"m_Max\"");
}

void CheckValueMembers(const ItemProperty::Value& value, const std::string& pointer, ReadContext& context) {
  const std::string payload = At(pointer, PayloadKeyOf(value.Type()));
  switch (value.Type()) {
    case Type::IntRange:
      CheckRange(context, payload, value.IntRange().Current(), value.IntRange().Min(), value.IntRange().Max(), true);
      break;
    case Type::FloatRange:
      CheckRange(context, payload, value.FloatRange().Current(), value.FloatRange().Min(), value.FloatRange().Max(),
                 true);
      break;
    case Type::RandomInt:
      // A random range has no current value; the 0 only fills the parameter and is ignored because
      // of the false at the end.
      CheckRange(context, payload, 0, value.RandomInt().Min(), value.RandomInt().Max(), false);
      break;
    case Type::RandomFloat:
      CheckRange(context, payload, 0, value.RandomFloat().Min(), value.RandomFloat().Max(), false);
      break;
    default:
      break;
  }
  // Clocks and wear are shown and run as current / default: a default of 0 or less means nothing.
  static constexpr std::string_view kClocks[] = {"Durability", "Fuel Time", "Burn Time"};
  // Both conditions are needed: a Float named "Fuel Time" with a default of 0 is reported, while a
  // Float of another name may have a default of 0.
  if (value.Type() == Type::Float && value.Float().Default() <= 0 &&
      std::find(std::begin(kClocks), std::end(kClocks), value.Name()) != std::end(kClocks))
    Report(context, At(payload, "m_Default"), "'" + value.Name() + "' needs a default above 0");
}

// Returns the first value of that name in list order whatever its kind, or null when the item has
// none.
const ItemProperty::Value* FindValue(const ItemData& item, std::string_view name) {
  for (const ItemProperty::Value& value : item.m_PropertyValues)
    if (value.Name() == name) return &value;
  return nullptr;
}

// `names` must already hold every item of the database, because a "Burn Result" may name an item
// that stands later in the file.
void CheckProperties(const ItemPlace& place, const std::unordered_map<std::string, std::string>& names,
                     ReadContext& context) {
  const ItemData& item = *place.item;
  const std::string values = At(place.pointer, "m_PropertyValues");
  std::map<std::string, std::size_t> seen;
  for (std::size_t p = 0; p < item.m_PropertyValues.size(); ++p) {
    const ItemProperty::Value& value = item.m_PropertyValues[p];
    const std::string pointer = At(values, p);
    // A value the reader already complained about holds defaults; checking them would only echo.
    if (value.Name().empty() || AlreadyReported(context, pointer)) continue;
    // The map keeps the first index, so a third value of the same name is also reported against
    // the first one, not the second.
    auto [first, fresh] = seen.emplace(value.Name(), p);
    if (!fresh) {
      Report(context, At(pointer, "m_Name"),
             "the item already has a property '" + value.Name() + "' at " + At(values, first->second) +
                 " (look-ups find only the first)");
    }
    CheckValueMembers(value, pointer, context);
    // The kind is tested before String() is called, so the text is read only from a value that
    // holds one.
    if (value.Name() == "Burn Result" && value.Type() == Type::String && !names.contains(value.String()))
      Report(context, At(pointer, "m_String"), "no item named '" + value.String() + "' to smelt into");
  }
  const bool burns = FindValue(item, "Burn Time") != nullptr;
  const bool hasResult = FindValue(item, "Burn Result") != nullptr;
  // The two properties must come together or not at all. The message is placed on the whole list,
  // so it stays silent while any value in that list has an error of its own.
  if (burns != hasResult)
    Report(context, values, burns ? "'Burn Time' needs a 'Burn Result'" : "'Burn Result' needs a 'Burn Time'");
}

// Tries each description against the item's real values and throws the formatted text away; only
// success matters here.
void CheckDescriptions(const ItemPlace& place, ReadContext& context) {
  const ItemData& item = *place.item;
  std::vector<std::string> arguments;
  // The order of the property values decides the placeholders: {0} is the first value, {1} the
  // second. Reordering the values changes the texts, and with two values a {2} is reported.
  for (const ItemProperty::Value& value : item.m_PropertyValues) arguments.push_back(value.ToString());
  auto check = [&](const std::vector<std::string>& texts, const char* key) {
    for (std::size_t d = 0; d < texts.size(); ++d) {
      std::string formatted, why;
      if (!FormatDescription(texts[d], arguments, formatted, &why))
        Report(
            context, At(At(place.pointer, key), d),
            "cannot fill the placeholders from the " + std::to_string(arguments.size()) + " property value(s): " + why);
    }
  };
  check(item.m_Descriptions, "m_Descriptions");
  check(item.m_DescriptionsEnglish, "m_DescriptionsEnglish");
  // An empty English list is allowed because the Chinese one is then shown whole. A partly filled
  // one is not: DescriptionsIn would return 2 texts where the Chinese list has 3.
  if (!item.m_DescriptionsEnglish.empty() && item.m_DescriptionsEnglish.size() != item.m_Descriptions.size())
    Report(context, At(place.pointer, "m_DescriptionsEnglish"),
           "expected " + std::to_string(item.m_Descriptions.size()) + " description(s), as many as \"m_Descriptions\"");
}

void CheckIcon(const ItemPlace& place, ReadContext& context) {
  const std::string& icon = place.item->m_Icon;
  // An item may go without an icon.
  if (icon.empty()) return;
  const std::string pointer = At(place.pointer, "m_Icon");
  // Comes before the disk is asked, so only paths that passed this test are joined to the content
  // folder.
  if (!hearth::Resources::IsSafePath(icon)) return Report(context, pointer, "not a path inside the content folder");
  hearth::World* world = hearth::World::CurrentOrNull();
  // Without a current world there is no content root to search, so only the form of the path has
  // been checked.
  if (world == nullptr) return;
  // Passing an error code keeps a failed disk query from throwing; it then counts as a missing
  // file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(std::filesystem::path(world->ContentRoot()) / icon, error))
    Report(context, pointer, "no icon file '" + icon + "' in the content folder");
}

void CheckRecipe(const ItemPlace& place, const std::unordered_map<std::string, std::string>& names,
                 ReadContext& context) {
  const ItemData& item = *place.item;
  const std::string recipe = At(place.pointer, "m_Recipe");
  // A duration of 0 is accepted.
  if (item.m_Recipe.m_Duration < 0) Report(context, At(recipe, "m_Duration"), "a duration cannot be negative");
  const std::string required = At(recipe, "m_RequiredItems");
  // Only the craftable flag demands ingredients, yet the loop below checks the ones listed for
  // every item, craftable or not.
  if (item.m_IsCraftable && item.m_Recipe.m_RequiredItems.empty())
    Report(context, required, "a craftable item needs at least one required item");
  for (std::size_t r = 0; r < item.m_Recipe.m_RequiredItems.size(); ++r) {
    const RequiredItem& ingredient = item.m_Recipe.m_RequiredItems[r];
    const std::string pointer = At(required, r);
    // The name map is complete before any recipe is checked, so an ingredient may be defined later
    // than the item that needs it.
    if (!names.contains(ingredient.m_Name))
      Report(context, At(pointer, "m_Name"), "no item named '" + ingredient.m_Name + "'");
    if (ingredient.m_Amount < 1) Report(context, At(pointer, "m_Amount"), "an amount must be at least 1");
  }
}

// Ids and categories follow from the position; a file may omit them, and what it gives must agree.
void AssignIdsAndCategories(const ContentNode& node, std::vector<ItemCategory>& categories, ReadContext& context) {
  // Runs on across categories: with 3 items in the first and 2 in the second, the ids are 0 to 2
  // and then 3 to 4. Inserting an item therefore shifts the id of every later one.
  int id = 0;
  for (std::size_t c = 0; c < categories.size(); ++c) {
    ItemCategory& category = categories[c];
    ContentNode categoryNode = node.At(c);
    // The node is looked into only when it has the expected shape. When it has not, there is
    // nothing to compare with, but the items still get their ids and categories.
    bool itemsReadable =
        categoryNode.IsObject() && categoryNode.Has("m_Items") && categoryNode.Get("m_Items").IsArray();
    for (std::size_t i = 0; i < category.m_Items.size(); ++i, ++id) {
      ItemData& item = category.m_Items[i];
      if (itemsReadable) {
        ContentNode itemNode = categoryNode.Get("m_Items").At(i);
        // Asks the node whether the id was written at all: an omitted one is 0 in the item and
        // would look like a wrong id everywhere but at the first position.
        if (itemNode.IsObject() && itemNode.Has("m_Id") && item.m_Id != id)
          Report(context, itemNode.Get("m_Id").Pointer(),
                 "expected " + std::to_string(id) + ": ids run 0, 1, 2, ... over the items in category order");
        if (itemNode.IsObject() && itemNode.Has("m_Category") && item.m_Category != category.m_Name)
          Report(context, itemNode.Get("m_Category").Pointer(),
                 "expected '" + category.m_Name + "', the name of the category that holds the item");
      }
      // Set even after a mismatch, so one wrong id in the file does not cause complaints about the
      // items after it.
      item.m_Id = id;
      item.m_Category = category.m_Name;
    }
  }
}

// Lets a database whose items carry no property values do without definitions.
bool AnyPropertyValues(const ItemDatabase& database) {
  for (const ItemCategory& category : database.Categories())
    for (const ItemData& item : category.m_Items)
      if (!item.m_PropertyValues.empty()) return true;
  return false;
}

void RemoveMissingDefinitions(ReadContext& context) {
  auto& errors = context.Errors();
  // File, pointer and message must all agree, so other errors at the same place, or from another
  // file read with this context, remain.
  std::erase_if(errors, [&](const hearth::ContentError& error) {
    return error.file == context.File() && error.pointer == kItemPropertiesPointer &&
           error.message == kMissingDefinitions;
  });
}

}  // namespace

const char* ItemDatabaseLoader::MissingDefinitionsMessage() { return kMissingDefinitions; }

// Reads the categories, then works in steps that build on each other: ids from positions, unique
// names, checks of each item, the comparison with the definitions, and the index last.
void ItemDatabaseLoader::ReadCategories(const ContentNode& node, ItemDatabase& database, ReadContext& context) {
  hearth::FieldCodec<std::vector<ItemCategory>>::Read(node, database.m_Categories, context);
  // Set before the shape is tested, so the other reader knows that this field has had its turn
  // even if it was not an array.
  database.m_CategoriesRead = true;
  if (!node.IsArray()) return;
  AssignIdsAndCategories(node, database.m_Categories, context);

  std::map<std::string, std::string> categoryNames;
  for (std::size_t c = 0; c < database.m_Categories.size(); ++c) {
    const std::string pointer = At(At(node.Pointer(), c), "m_Name");
    const std::string& name = database.m_Categories[c].m_Name;
    if (name.empty()) {
      Report(context, pointer, "a category needs a name");
    } else if (auto [first, fresh] = categoryNames.emplace(name, pointer); !fresh) {
      Report(context, pointer, "the category name '" + name + "' is already used by " + first->second);
    }
  }

  // From here on the categories must not grow or move, because the places hold pointers to their
  // items.
  const std::vector<ItemPlace> places = WalkItems(database, node.Pointer());
  // Filled in a pass of its own, since the item checks after it look up names from anywhere in the
  // database. Each name maps to the pointer of its first use, which the duplicate message quotes.
  std::unordered_map<std::string, std::string> names;
  for (const ItemPlace& place : places) {
    const std::string pointer = At(place.pointer, "m_Name");
    if (place.item->m_Name.empty()) {
      Report(context, pointer, "an item needs a name");
    } else if (auto [first, fresh] = names.emplace(place.item->m_Name, pointer); !fresh) {
      Report(context, pointer,
             "the name '" + place.item->m_Name + "' is already used by " + first->second +
                 " (look-ups find only the first)");
    }
  }
  for (const ItemPlace& place : places) {
    if (place.item->m_StackSize < 1)
      Report(context, At(place.pointer, "m_StackSize"), "a stack size must be at least 1");
    CheckIcon(place, context);
    CheckDescriptions(place, context);
    CheckProperties(place, names, context);
    CheckRecipe(place, names, context);
  }

  // True when the definitions were read first; the comparison then belongs here. Otherwise
  // ReadItemProperties makes it later.
  if (database.m_PropertiesRead) {
    CheckAgainstDefinitions(database, node.Pointer(), context);
  } else if (AnyPropertyValues(database)) {
    // Provisional: the definitions may simply come later in the file, in which case
    // ReadItemProperties takes this error back. If they never come, it stays.
    context.Fail(kItemPropertiesPointer, kMissingDefinitions);
  }
  // Has to follow the assignment of ids, which are keys of the index, and the reading of the
  // vector the index points into.
  database.RebuildIndex();
}

void ItemDatabaseLoader::ReadItemProperties(const ContentNode& node, ItemDatabase& database, ReadContext& context) {
  hearth::FieldCodec<std::vector<ItemProperty::Definition>>::Read(node, database.m_ItemProperties, context);
  // Tells ReadCategories, if it runs later, that it can compare the items with the definitions at
  // once.
  database.m_PropertiesRead = true;
  std::map<std::string, std::string> seen;
  for (std::size_t d = 0; d < database.m_ItemProperties.size(); ++d) {
    const ItemProperty::Definition& definition = database.m_ItemProperties[d];
    const std::string pointer = At(node.Pointer(), d);
    // The kind and the name are reported at separate pointers, so one definition can get both
    // messages.
    if (!ItemProperty::IsKnownType(definition.m_Type)) Report(context, At(pointer, "m_Type"), "not a property kind");
    if (definition.m_Name.empty()) {
      Report(context, At(pointer, "m_Name"), "a property definition needs a name");
    } else if (auto [first, fresh] = seen.emplace(definition.m_Name, pointer); !fresh) {
      Report(context, At(pointer, "m_Name"),
             "the property '" + definition.m_Name + "' is already defined at " + first->second);
    }
  }
  if (database.m_CategoriesRead) {
    // The categories were read first and may have complained that the definitions are missing,
    // which is no longer true.
    RemoveMissingDefinitions(context);
    // `node` is the definitions node here, so the pointer of the categories has to come from the
    // constant.
    CheckAgainstDefinitions(database, kCategoriesPointer, context);
  }
}

// Needs both parts to be read, and works from the stored structures rather than from nodes, so
// either reader can call it.
void ItemDatabaseLoader::CheckAgainstDefinitions(const ItemDatabase& database, const std::string& categoriesPointer,
                                                 ReadContext& context) {
  // A definition with a problem of its own says nothing reliable: its values are not checked.
  std::unordered_map<std::string, std::optional<Type>> kinds;
  for (std::size_t d = 0; d < database.ItemProperties().size(); ++d) {
    const ItemProperty::Definition& definition = database.ItemProperties()[d];
    std::optional<Type> kind;
    // The kind stays empty when the definition was reported. The name is still entered, so values
    // using it are not called unknown as well.
    if (!AlreadyReported(context, At(kItemPropertiesPointer, d))) kind = definition.m_Type;
    // A repeated name keeps its first entry. The repeat is the one reported, so values are still
    // checked against the kind of the first definition.
    kinds.emplace(definition.m_Name, kind);
  }
  for (const ItemPlace& place : WalkItems(database, categoriesPointer)) {
    const std::string values = At(place.pointer, "m_PropertyValues");
    for (std::size_t p = 0; p < place.item->m_PropertyValues.size(); ++p) {
      const ItemProperty::Value& value = place.item->m_PropertyValues[p];
      const std::string pointer = At(values, p);
      // Skips values with an error from reading or from the item checks, so each gets at most one
      // round of complaints.
      if (value.Name().empty() || AlreadyReported(context, pointer)) continue;
      // There are three outcomes: an undefined name is reported, a name with an empty kind is
      // passed over, and otherwise the kinds must be equal. A property defined as Float but given
      // as Int is reported on the value as a whole.
      auto kind = kinds.find(value.Name());
      if (kind == kinds.end()) {
        Report(context, At(pointer, "m_Name"),
               "unknown property '" + value.Name() + "': \"m_ItemProperties\" does not define it");
      } else if (kind->second && *kind->second != value.Type()) {
        Report(context, pointer,
               "'" + value.Name() + "' is defined with the kind " + ItemProperty::TypeName(*kind->second) +
                   ", this value is of the kind " + ItemProperty::TypeName(value.Type()));
      }
    }
  }
}

}  // namespace Emberwild

namespace hearth {

// Collects the members first and reads the payload last, because the keys may come in any order
// and the kind may stand after the payload. The kind comes from "m_Type" or, without it, from the
// name of the payload member.
void FieldCodec<Emberwild::ItemProperty::Value>::Read(const ContentNode& node, Emberwild::ItemProperty::Value& value,
                                                      ReadContext& context) {
  using Emberwild::ItemProperty::Type;
  // Leaves `value` as it was.
  if (!node.IsObject()) return context.Fail(node, "expected a property value object");
  std::string name;
  Type type = Type::None;
  bool typeGiven = false;
  // Holds the payload unread until the loop has seen all keys and the kind is settled.
  std::optional<ContentNode> payloadNode;
  Type payloadType = Type::None;
  for (const std::string& key : node.Keys()) {
    ContentNode member = node.Get(key);
    if (key == "m_Name") {
      FieldCodec<std::string>::Read(member, name, context);
    } else if (key == "m_Type") {
      typeGiven = true;
      FieldCodec<Type>::Read(member, type, context);
      if (!Emberwild::ItemProperty::IsKnownType(type)) context.Fail(member, "not a property kind");
    } else if (const Emberwild::PayloadKey* payload = Emberwild::FindPayloadKey(key)) {
      // The first payload member is kept and each further one reported, so an "m_Int" followed by
      // an "m_Float" complains at "m_Float" and goes on as an Int.
      if (payloadNode) {
        context.Fail(member, "a property value holds one member, and \"" +
                                 std::string(Emberwild::PayloadKeyOf(payloadType)) + "\" is given too");
        continue;
      }
      payloadNode = member;
      payloadType = payload->type;
    } else {
      // Catches misspelled keys, which would otherwise leave a default in place without a word.
      context.Fail(member, "unknown field '" + key + "'");
    }
  }
  if (name.empty() && !node.Has("m_Name")) context.Fail(node, "a property value needs an \"m_Name\"");
  // A value with just "m_Name" and "m_Float" becomes a Float. With neither a kind nor a payload it
  // stays None, which is accepted.
  if (!typeGiven) type = payloadType;
  if (payloadNode && payloadType != type) {
    context.Fail(*payloadNode, "\"" + std::string(Emberwild::PayloadKeyOf(payloadType)) + "\" does not belong to a " +
                                   Emberwild::ItemProperty::TypeName(type) + " value");
    // Dropped so that ReadPayload never sees a node of another kind: "m_Type" Float with an
    // "m_Int" is reported once, here, and not again for its members.
    payloadNode.reset();
  } else if (!payloadNode && type != Type::None && Emberwild::ItemProperty::IsKnownType(type)) {
    context.Fail(node, std::string("a ") + Emberwild::ItemProperty::TypeName(type) + " value needs its \"" +
                           Emberwild::PayloadKeyOf(type) + "\"");
  }
  Emberwild::ItemProperty::Payload payload;
  if (payloadNode) payload = Emberwild::ReadPayload(type, *payloadNode, context);
  // After an error the value may carry a default payload that does not fit its kind. The checks of
  // single values rely on AlreadyReported to pass over it, so any failure above must be recorded
  // at or below this node.
  value = Emberwild::ItemProperty::Value(std::move(name), type, payload);
}

}  // namespace hearth
