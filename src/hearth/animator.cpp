/*
 * Reads and checks a controller's content, then runs it frame by frame. Reading turns content into
 * parameters, clips and layers and accepts them only when their names agree; the playback code
 * indexes by name lookups and leans on that check. At run time one value per parameter and one
 * state per layer sit in lists parallel to the controller's, built on first use. Setters change
 * the values and a per-frame routine calls Advance, which for each layer tries the transitions,
 * moves the clip time and fires the events passed. Event handlers may change or destroy the
 * animator, so state is looked at afresh after each one.
 */
#include "hearth/animator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "hearth/game_object.h"
#include "hearth/log.h"
#include "hearth/type_registry.h"
#include "hearth/world.h"

namespace hearth {

// ---- the controller's content ----

HEARTH_STRUCT_FIELDS(AnimatorParameter) {
  // The quoted names are the keys content files use, so renaming one breaks content already
  // written with it.
  fields.Add("m_Name", &AnimatorParameter::m_Name);
  fields.Add("m_Type", &AnimatorParameter::m_Type);
  fields.Add("m_DefaultFloat", &AnimatorParameter::m_DefaultFloat);
  fields.Add("m_DefaultInt", &AnimatorParameter::m_DefaultInt);
  fields.Add("m_DefaultBool", &AnimatorParameter::m_DefaultBool);
}

HEARTH_STRUCT_FIELDS(AnimationEvent) {
  fields.Add("m_Time", &AnimationEvent::m_Time);
  fields.Add("m_FunctionName", &AnimationEvent::m_FunctionName);
  fields.Add("m_StringParameter", &AnimationEvent::m_StringParameter);
  fields.Add("m_FloatParameter", &AnimationEvent::m_FloatParameter);
  fields.Add("m_IntParameter", &AnimationEvent::m_IntParameter);
}

HEARTH_STRUCT_FIELDS(AnimationClip) {
  fields.Add("m_Name", &AnimationClip::m_Name);
  fields.Add("m_Length", &AnimationClip::m_Length);
  fields.Add("m_Loop", &AnimationClip::m_Loop);
  fields.Add("m_Events", &AnimationClip::m_Events);
}

HEARTH_STRUCT_FIELDS(AnimatorCondition) {
  fields.Add("m_Parameter", &AnimatorCondition::m_Parameter);
  fields.Add("m_Mode", &AnimatorCondition::m_Mode);
  fields.Add("m_Threshold", &AnimatorCondition::m_Threshold);
}

HEARTH_STRUCT_FIELDS(AnimatorTransition) {
  fields.Add("m_From", &AnimatorTransition::m_From);
  fields.Add("m_To", &AnimatorTransition::m_To);
  fields.Add("m_Conditions", &AnimatorTransition::m_Conditions);
  fields.Add("m_HasExitTime", &AnimatorTransition::m_HasExitTime);
  fields.Add("m_ExitTime", &AnimatorTransition::m_ExitTime);
  fields.Add("m_Duration", &AnimatorTransition::m_Duration);
  fields.Add("m_CanTransitionToSelf", &AnimatorTransition::m_CanTransitionToSelf);
}

HEARTH_STRUCT_FIELDS(AnimatorLayer) {
  fields.Add("m_Name", &AnimatorLayer::m_Name);
  fields.Add("m_DefaultWeight", &AnimatorLayer::m_DefaultWeight);
  fields.Add("m_DefaultClip", &AnimatorLayer::m_DefaultClip);
  fields.Add("m_Transitions", &AnimatorLayer::m_Transitions);
}

HEARTH_STRUCT_FIELDS(AnimatorControllerData) {
  fields.Add("m_Parameters", &AnimatorControllerData::m_Parameters);
  fields.Add("m_Clips", &AnimatorControllerData::m_Clips);
  fields.Add("m_Layers", &AnimatorControllerData::m_Layers);
}

// A linear scan for the exact name. The index is also the parameter's place in Animator's
// m_Values, which EnsureState fills in the same order.
int AnimatorControllerData::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < m_Parameters.size(); ++i)
    if (m_Parameters[i].m_Name == name) return static_cast<int>(i);
  return -1;
}

// An empty name gives -1 as long as no clip is unnamed, which Check ensures for content.
// EnsureState uses this to start a layer without a default clip on no clip at all.
int AnimatorControllerData::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < m_Clips.size(); ++i)
    if (m_Clips[i].m_Name == name) return static_cast<int>(i);
  return -1;
}

namespace {

using ParameterType = AnimatorControllerParameterType;

// Decides which tests make sense for a type, so that Holds need not check again. A trigger can
// only be tested for being set, and equality is kept to integers, so a float takes just Greater
// and Less.
bool ModeSuits(AnimatorConditionMode mode, ParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return type == ParameterType::Bool || type == ParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
      return type == ParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      return type == ParameterType::Float || type == ParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      return type == ParameterType::Int;
  }
  // Reached only by a mode that is none of the named values.
  return false;
}

// Compares with earlier entries only, so of two entries sharing a name the first passes and the
// second is the one reported.
template <class T>
bool Unique(const std::vector<T>& list, std::size_t index) {
  for (std::size_t j = 0; j < index; ++j)
    if (list[j].m_Name == list[index].m_Name) return false;
  return true;
}

// Goes through the whole controller and reports each problem under its own path, such as
// ".../m_Clips/1/m_Length", instead of stopping at the first.
void Check(const AnimatorControllerData& data, const std::string& at, ReadContext& context) {
  for (std::size_t i = 0; i < data.m_Parameters.size(); ++i) {
    const std::string where = at + "/m_Parameters/" + std::to_string(i) + "/m_Name";
    if (data.m_Parameters[i].m_Name.empty())
      context.Fail(where, "a parameter needs a name");
    else if (!Unique(data.m_Parameters, i))
      context.Fail(where, "a second parameter '" + data.m_Parameters[i].m_Name + "'");
  }
  for (std::size_t i = 0; i < data.m_Clips.size(); ++i) {
    const AnimationClip& clip = data.m_Clips[i];
    const std::string where = at + "/m_Clips/" + std::to_string(i);
    if (clip.m_Name.empty())
      context.Fail(where + "/m_Name", "a clip needs a name");
    else if (!Unique(data.m_Clips, i))
      context.Fail(where + "/m_Name", "a second clip '" + clip.m_Name + "'");
    // Written as a negation so that NaN fails too. NormalizedTime and Advance divide by the
    // length, so it must not be 0.
    if (!(clip.m_Length > 0)) context.Fail(where + "/m_Length", "expected a length above 0 seconds");
    for (std::size_t e = 0; e < clip.m_Events.size(); ++e) {
      const AnimationEvent& event = clip.m_Events[e];
      const std::string eventAt = where + "/m_Events/" + std::to_string(e);
      // Both ends are allowed: an event may sit at 0 or exactly at the clip's length. NaN fails
      // here as well.
      if (!(event.m_Time >= 0 && event.m_Time <= clip.m_Length))
        context.Fail(eventAt + "/m_Time", "expected a time within the clip's " + std::to_string(clip.m_Length) + " s");
      if (event.m_FunctionName.empty()) context.Fail(eventAt + "/m_FunctionName", "an event needs a function name");
    }
  }
  for (std::size_t l = 0; l < data.m_Layers.size(); ++l) {
    const AnimatorLayer& layer = data.m_Layers[l];
    const std::string where = at + "/m_Layers/" + std::to_string(l);
    // Unlike parameters and clips, a layer may go unnamed, but a second unnamed layer counts as a
    // duplicate.
    if (!Unique(data.m_Layers, l)) context.Fail(where + "/m_Name", "a second layer '" + layer.m_Name + "'");
    // An empty default clip is accepted and means that the layer starts with nothing playing.
    if (!layer.m_DefaultClip.empty() && data.FindClip(layer.m_DefaultClip) < 0)
      context.Fail(where + "/m_DefaultClip", "no clip '" + layer.m_DefaultClip + "'");
    for (std::size_t t = 0; t < layer.m_Transitions.size(); ++t) {
      const AnimatorTransition& transition = layer.m_Transitions[t];
      const std::string transitionAt = where + "/m_Transitions/" + std::to_string(t);
      // An empty m_From stands for any clip, so only a name that is given has to exist.
      if (!transition.m_From.empty() && data.FindClip(transition.m_From) < 0)
        context.Fail(transitionAt + "/m_From", "no clip '" + transition.m_From + "'");
      if (data.FindClip(transition.m_To) < 0) context.Fail(transitionAt + "/m_To", "no clip '" + transition.m_To + "'");
      // With neither, nothing would hold the transition back and it would be taken as soon as its
      // source clip played.
      if (!transition.m_HasExitTime && transition.m_Conditions.empty())
        context.Fail(transitionAt, "a transition needs a condition or an exit time");
      for (std::size_t c = 0; c < transition.m_Conditions.size(); ++c) {
        const AnimatorCondition& condition = transition.m_Conditions[c];
        const std::string conditionAt = transitionAt + "/m_Conditions/" + std::to_string(c);
        const int parameter = data.FindParameter(condition.m_Parameter);
        // The type is looked up only for a parameter that was found; -1 must not reach the index
        // in the next branch.
        if (parameter < 0) {
          context.Fail(conditionAt + "/m_Parameter", "no parameter '" + condition.m_Parameter + "'");
        } else if (!ModeSuits(condition.m_Mode, data.m_Parameters[static_cast<std::size_t>(parameter)].m_Type)) {
          context.Fail(conditionAt + "/m_Mode", "this test does not suit the parameter's type");
        }
      }
    }
  }
}

// to_chars writes the shortest text that reads back as the same float and ignores the locale, so
// 0.5 gives "0.5" everywhere. The buffer has room for any float in that form.
std::string Text(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace

void FieldCodec<AnimatorControllerData>::Read(const ContentNode& node, AnimatorControllerData& value,
                                              ReadContext& context) {
  // Works on a copy, so a failed read leaves the caller's controller as it was.
  AnimatorControllerData read = value;
  // The context may already hold errors from other fields; only a rise above this count means that
  // this controller failed.
  const std::size_t errorsBefore = context.Errors().size();
  detail::ReadStruct(node, &read, StructFields<AnimatorControllerData>(), context);
  // Check runs only on data that was read whole; otherwise one malformed field could bring
  // follow-on errors about missing names.
  if (context.Errors().size() != errorsBefore) return;
  Check(read, node.Pointer(), context);
  if (context.Errors().size() == errorsBefore) value = std::move(read);
}

// ---- the component ----

HEARTH_REGISTER(Animator) {
  fields.Add("m_Controller", &Animator::m_Controller);
  fields.Add("m_Speed", &Animator::m_Speed);
}

void Animator::Awake() { EnsureState(); }

void Animator::OnEnable() { m_Routine = StartRoutine(C_Animate()); }

void Animator::OnDisable() {
  // Disabling one behaviour does not end its routines; an animator that is off stands still.
  StopRoutine(m_Routine);
  // Drops the handle of the stopped routine; OnEnable starts a new one, and the values and layer
  // states carry on where they stood.
  m_Routine = {};
}

// Runs without end until OnDisable stops it. Waiting first means that enabling the animator does
// not advance it on the spot.
Routine Animator::C_Animate() {
  for (;;) {
    co_await NextFrame();
    // The speed scales the time step: at speed 2 a frame of 0.02 s plays 0.04 s. At speed 0 clips
    // stand still, yet Advance still tries the transitions.
    Advance(GetWorld().GetClock().delta * m_Speed);
  }
}

// Builds the run-time state once, from whichever call comes first, so scripts may use the animator
// before its Awake. It is const with mutable members because getters need it too. Later calls do
// nothing, so after m_Controller is replaced or its lists change, Rebind has to be called to bring
// the parallel lists back in step.
void Animator::EnsureState() const {
  if (m_Ready) return;
  m_Ready = true;
  m_Values.clear();
  for (const AnimatorParameter& parameter : m_Controller.m_Parameters)
    m_Values.push_back({parameter.m_DefaultFloat, parameter.m_DefaultInt, parameter.m_DefaultBool});
  m_Layers.clear();
  for (const AnimatorLayer& layer : m_Controller.m_Layers) {
    LayerState state;
    // While m_Layers is still empty this is the first layer, which weighs 1 whatever its content
    // says. Others are clamped, so 1.5 becomes 1.
    state.weight = m_Layers.empty() ? 1 : std::clamp(layer.m_DefaultWeight, 0.0f, 1.0f);
    state.clip = m_Controller.FindClip(layer.m_DefaultClip);
    // Marks a default clip as just started, so that an event at time 0 fires in the first Advance.
    state.fresh = state.clip >= 0;
    m_Layers.push_back(state);
  }
}

// Rebuilds all values and layer states from the controller. The history and the list of names
// already warned about are kept, and the restarted default clips leave no Play record.
void Animator::Rebind() {
  m_Ready = false;
  EnsureState();
}

// ---- parameters ----

int Animator::ParameterFor(std::string_view name, AnimatorControllerParameterType type, const char* use) const {
  // Callers use the returned index on m_Values straight away, so the values must exist by then.
  EnsureState();
  const int index = m_Controller.FindParameter(name);
  if (index >= 0 && m_Controller.m_Parameters[static_cast<std::size_t>(index)].m_Type == type) return index;
  // Once per name: scripts ask every frame.
  if (std::find(m_Reported.begin(), m_Reported.end(), name) == m_Reported.end()) {
    // Only the name is remembered, so a single warning covers every later use of it, whichever
    // type was asked for.
    m_Reported.emplace_back(name);
    Log::Warning(std::string("[Animator] - ") + use + ": '" + GetGameObject().Path() + "' has no " +
                 (index >= 0 ? "parameter of that type" : "parameter") + " named '" + std::string(name) + "'");
  }
  return -1;
}

// Asks the controller directly, so scripts can probe for a name without causing a warning.
bool Animator::ParameterExists(std::string_view name) const { return m_Controller.FindParameter(name) >= 0; }

bool Animator::ParameterExists(std::string_view name, AnimatorControllerParameterType type) const {
  const int index = m_Controller.FindParameter(name);
  return index >= 0 && m_Controller.m_Parameters[static_cast<std::size_t>(index)].m_Type == type;
}

bool Animator::GetBool(std::string_view name) const {
  const int index = ParameterFor(name, ParameterType::Bool, "GetBool");
  return index >= 0 && m_Values[static_cast<std::size_t>(index)].b;
}

// The type must match exactly: a trigger is not reachable through SetBool, although both keep
// their state in the same `b` member. A call that finds no parameter leaves no record.
void Animator::SetBool(std::string_view name, bool value) {
  const int index = ParameterFor(name, ParameterType::Bool, "SetBool");
  if (index < 0) return;
  m_Values[static_cast<std::size_t>(index)].b = value;
  Record(AnimatorRecordKind::SetBool, name, value ? "true" : "false");
}

float Animator::GetFloat(std::string_view name) const {
  const int index = ParameterFor(name, ParameterType::Float, "GetFloat");
  return index >= 0 ? m_Values[static_cast<std::size_t>(index)].f : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int index = ParameterFor(name, ParameterType::Float, "SetFloat");
  if (index < 0) return;
  m_Values[static_cast<std::size_t>(index)].f = value;
  Record(AnimatorRecordKind::SetFloat, name, Text(value));
}

int Animator::GetInteger(std::string_view name) const {
  const int index = ParameterFor(name, ParameterType::Int, "GetInteger");
  return index >= 0 ? m_Values[static_cast<std::size_t>(index)].i : 0;
}

void Animator::SetInteger(std::string_view name, int value) {
  const int index = ParameterFor(name, ParameterType::Int, "SetInteger");
  if (index < 0) return;
  m_Values[static_cast<std::size_t>(index)].i = value;
  Record(AnimatorRecordKind::SetInteger, name, std::to_string(value));
}

// Setting a trigger again before it is used adds nothing: it is a flag, not a count, and one
// transition clears it.
void Animator::SetTrigger(std::string_view name) {
  const int index = ParameterFor(name, ParameterType::Trigger, "SetTrigger");
  if (index < 0) return;
  m_Values[static_cast<std::size_t>(index)].b = true;
  Record(AnimatorRecordKind::SetTrigger, name, "true");
}

void Animator::ResetTrigger(std::string_view name) {
  const int index = ParameterFor(name, ParameterType::Trigger, "ResetTrigger");
  if (index < 0) return;
  m_Values[static_cast<std::size_t>(index)].b = false;
  Record(AnimatorRecordKind::ResetTrigger, name, "false");
}

bool Animator::GetTrigger(std::string_view name) const {
  const int index = ParameterFor(name, ParameterType::Trigger, "GetTrigger");
  return index >= 0 && m_Values[static_cast<std::size_t>(index)].b;
}

// Drops the oldest entry once kHistoryLength is reached, so the history never outgrows that size.
void Animator::Record(AnimatorRecordKind kind, std::string_view name, std::string value) {
  if (m_History.size() >= kHistoryLength) m_History.pop_front();
  m_History.push_back({kind, std::string(name), std::move(value), GetWorld().GetClock().now});
}

// ---- layers ----

int Animator::LayerCount() const {
  // The count comes from the run-time list, so calling this also makes sure that the list is
  // built. The range checks in the other layer methods rely on that before they index m_Layers.
  EnsureState();
  return static_cast<int>(m_Layers.size());
}

std::string Animator::GetLayerName(int layer) const {
  return layer >= 0 && layer < LayerCount() ? m_Controller.m_Layers[static_cast<std::size_t>(layer)].m_Name : "";
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < LayerCount(); ++i)
    if (m_Controller.m_Layers[static_cast<std::size_t>(i)].m_Name == name) return i;
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? m_Layers[static_cast<std::size_t>(layer)].weight : 0;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Index 0 is refused along with negative ones, which keeps the first layer at 1. Here -1 is not
  // a short form for the first layer as it is in Begin.
  if (layer <= 0 || layer >= LayerCount()) return;
  m_Layers[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---- clips ----

bool Animator::Begin(int layer, int clip, float normalizedTime, float fade) {
  if (layer == -1) layer = 0;
  // A clip of -1 is a failed FindClip from Play or CrossFade. Returning here leaves the layer
  // playing what it played and records nothing.
  if (layer < 0 || layer >= LayerCount() || clip < 0) return false;
  LayerState& state = m_Layers[static_cast<std::size_t>(layer)];
  // Must come before state.clip is overwritten: there is a fade only if something was playing. A
  // negative fade counts as none.
  state.fadeLeft = state.clip >= 0 ? std::max(0.0f, fade) : 0;
  state.clip = clip;
  // Turns the normalised start into seconds: 0.5 of a 0.8 s clip starts at 0.4 s. Negative starts
  // become 0; starts above 1 are kept.
  state.time = static_cast<double>(std::max(0.0f, normalizedTime)) *
               m_Controller.m_Clips[static_cast<std::size_t>(clip)].m_Length;
  // Lets an event exactly at the start time fire, and tells Advance that a handler restarted the
  // layer, even with the same clip.
  state.fresh = true;
  Record(AnimatorRecordKind::Play, m_Controller.m_Clips[static_cast<std::size_t>(clip)].m_Name, std::to_string(layer));
  return true;
}

bool Animator::Play(std::string_view clip, int layer, float normalizedTime) {
  EnsureState();
  return Begin(layer, m_Controller.FindClip(clip), normalizedTime, 0);
}

bool Animator::CrossFade(std::string_view clip, float seconds, int layer) {
  EnsureState();
  return Begin(layer, m_Controller.FindClip(clip), 0, seconds);
}

std::string Animator::CurrentClip(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return "";
  const int clip = m_Layers[static_cast<std::size_t>(layer)].clip;
  return clip >= 0 ? m_Controller.m_Clips[static_cast<std::size_t>(clip)].m_Name : "";
}

float Animator::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount()) return 0;
  const LayerState& state = m_Layers[static_cast<std::size_t>(layer)];
  if (state.clip < 0) return 0;
  // The time is not wrapped, so a looping 2 s clip after 5 s gives 2.5: two full rounds and half
  // of the third.
  return static_cast<float>(state.time / m_Controller.m_Clips[static_cast<std::size_t>(state.clip)].m_Length);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && m_Layers[static_cast<std::size_t>(layer)].fadeLeft > 0;
}

// ---- every frame ----

bool Animator::Holds(const AnimatorCondition& condition) const {
  // Relies on the condition naming a declared parameter, which Check ensures for content; a
  // controller built in code has to keep to the same rule.
  const int index = m_Controller.FindParameter(condition.m_Parameter);
  const ParameterValue& value = m_Values[static_cast<std::size_t>(index)];
  const bool integer = m_Controller.m_Parameters[static_cast<std::size_t>(index)].m_Type == ParameterType::Int;
  // Greater and Less serve both number types, so an integer is converted to compare with the float
  // threshold.
  const float number = integer ? static_cast<float>(value.i) : value.f;
  switch (condition.m_Mode) {
    case AnimatorConditionMode::If:
      return value.b;
    case AnimatorConditionMode::IfNot:
      return !value.b;
    case AnimatorConditionMode::Greater:
      return number > condition.m_Threshold;
    case AnimatorConditionMode::Less:
      return number < condition.m_Threshold;
    case AnimatorConditionMode::Equals:
      // The threshold is stored as a float, so it is rounded to the nearest integer before the
      // comparison: 2.9999 tests for 3.
      return value.i == static_cast<int>(std::lround(condition.m_Threshold));
    case AnimatorConditionMode::NotEqual:
      return value.i != static_cast<int>(std::lround(condition.m_Threshold));
  }
  return false;
}

// Takes the first transition in list order that holds, and at most one per call, so the order in
// the content is the priority.
bool Animator::TakeTransition(int layer) {
  const LayerState& state = m_Layers[static_cast<std::size_t>(layer)];
  for (const AnimatorTransition& transition : m_Controller.m_Layers[static_cast<std::size_t>(layer)].m_Transitions) {
    const int to = m_Controller.FindClip(transition.m_To);
    if (transition.m_From.empty()) {
      // Without this, an any-clip transition whose bool stays true would restart its own target
      // every frame. The flag has no say when m_From names the clip.
      if (to == state.clip && !transition.m_CanTransitionToSelf) continue;
    } else if (m_Controller.FindClip(transition.m_From) != state.clip) {
      continue;
    }
    // In double precision: a float rounds the last frame before the end up to the end, and
    // the clip would be left before its final events fire.
    if (transition.m_HasExitTime &&
        state.time < static_cast<double>(transition.m_ExitTime) *
                         m_Controller.m_Clips[static_cast<std::size_t>(state.clip)].m_Length)
      continue;
    // An empty list holds, so a transition with just an exit time passes here.
    if (!std::all_of(transition.m_Conditions.begin(), transition.m_Conditions.end(),
                     [this](const AnimatorCondition& c) { return Holds(c); }))
      continue;
    // Triggers are cleared only after all conditions hold, so a trigger survives while another
    // condition still fails. Layers are handled in order, so a trigger used by one layer is
    // already gone for the later ones in the same Advance.
    for (const AnimatorCondition& condition : transition.m_Conditions) {
      const int index = m_Controller.FindParameter(condition.m_Parameter);
      if (m_Controller.m_Parameters[static_cast<std::size_t>(index)].m_Type == ParameterType::Trigger)
        m_Values[static_cast<std::size_t>(index)].b = false;
    }
    return Begin(layer, to, 0, transition.m_Duration);
  }
  return false;
}

void Animator::Advance(double seconds) {
  EnsureState();
  const Ref<Animator> self(this);
  for (int layer = 0; layer < LayerCount(); ++layer) {
    // Comes before time moves, so an exit time is judged by the time reached last frame. A 0.8 s
    // clip with exit time 1 is left one frame after reaching 0.8, when its event at 0.8 has
    // already fired. A clip begun here also plays on in this same call.
    TakeTransition(layer);
    LayerState& state = m_Layers[static_cast<std::size_t>(layer)];
    const int playing = state.clip;
    if (playing < 0) continue;
    const AnimationClip& clip = m_Controller.m_Clips[static_cast<std::size_t>(playing)];
    // The span played in this step. A negative step counts as 0, so clip time never runs
    // backwards.
    const double from = state.time, to = state.time + std::max(0.0, seconds);
    const bool fresh = state.fresh;
    // The new state is stored before any event fires, so a handler sees the current position and a
    // clip it starts is not overwritten afterwards.
    state.time = to;
    state.fresh = false;
    state.fadeLeft = std::max(0.0, state.fadeLeft - seconds);
    // A silent layer still moves on in time and takes transitions; only its events are left out.
    if (state.weight <= 0) continue;
    // Event times in unwrapped clip time: a loop passes each event once per round.
    const double length = clip.m_Length;
    // With a 2 s loop going from 3.9 to 4.1 the rounds are 1 and 2, so both an event at 1.95
    // (3.95) and one at 0.05 (4.05) are found. A clip that does not loop has only round 0, so its
    // events fire once even though time runs on past the end.
    const long firstRound = clip.m_Loop ? static_cast<long>(std::floor(from / length)) : 0;
    const long lastRound = clip.m_Loop ? static_cast<long>(std::floor(to / length)) : 0;
    const std::vector<AnimationEvent> events = clip.m_Events;  // a handler may change the controller
    bool interrupted = false;
    for (long round = firstRound; round <= lastRound && !interrupted; ++round) {
      for (const AnimationEvent& event : events) {
        const double at = static_cast<double>(round) * length + event.m_Time;
        // The start is left out and the end included, so an event right on a frame boundary fires
        // in one frame and not again in the next. Only a fresh clip includes its start. Within a
        // round, events fire in list order, which need not be time order.
        if (!((at > from || (fresh && at == from)) && at <= to)) continue;
        Fire(event);
        // A handler may have destroyed or disabled the animator, or started another clip.
        if (!self || !IsActiveAndEnabled()) return;
        // Looked up again because a handler may have called Rebind, which rebuilds m_Layers. fresh
        // was cleared above, so finding it set means that the layer was started anew.
        const LayerState& now = m_Layers[static_cast<std::size_t>(layer)];
        interrupted = now.clip != playing || now.fresh;
        // The old clip's remaining events are dropped; the flag ends the outer loop too, and the
        // next layer is handled as usual.
        if (interrupted) break;
      }
    }
  }
}

// Delivers one event to every enabled behaviour of the object that has a fitting handler. The
// record is made first, so an event without a receiver still appears in the history.
void Animator::Fire(const AnimationEvent& event) {
  Record(AnimatorRecordKind::Event, event.m_FunctionName, event.m_StringParameter);
  const Ref<Animator> self(this);
  bool received = false;
  // A copy: a handler may add or remove components.
  std::vector<Ref<Behaviour>> receivers;
  for (const auto& component : GetGameObject().Components())
    if (component->Is<Behaviour>()) receivers.emplace_back(static_cast<Behaviour*>(component.get()));
  for (const Ref<Behaviour>& receiver : receivers) {
    Behaviour* behaviour = receiver.Get();
    // Checked just before each call, because an earlier receiver's handler may have destroyed or
    // disabled this one.
    if (behaviour == nullptr || !behaviour->IsActiveAndEnabled()) continue;
    const TypeInfo* owner = nullptr;
    const HandlerInfo* handler = behaviour->GetType().FindHandler(event.m_FunctionName, &owner);
    // An event carries one argument at most, so a handler with more parameters is passed over and
    // does not count as a receiver.
    if (handler == nullptr || handler->parameterTypes.size() > 1) continue;
    std::vector<std::string> args;
    if (!handler->parameterTypes.empty()) {
      const std::string& type = handler->parameterTypes[0];
      // The handler's parameter type picks which of the event's values is sent, as text. A bool is
      // made from the integer, so 2 gives "true"; any type not named here gets the integer.
      if (type == "string")
        args.push_back(event.m_StringParameter);
      else if (type == "float")
        args.push_back(Text(event.m_FloatParameter));
      else if (type == "bool")
        args.push_back(event.m_IntParameter != 0 ? "true" : "false");
      else
        args.push_back(std::to_string(event.m_IntParameter));
    }
    std::string error;
    // Set before the call, so a handler that fails is logged as an error and not also as a missing
    // receiver.
    received = true;
    // Taken before the call, since the handler may destroy the object and the error message still
    // needs its path.
    const std::string path = GetGameObject().Path();
    if (!handler->invoke(owner->Cast(behaviour), args, error))
      Log::Error("[Animator] - event '" + event.m_FunctionName + "' on '" + path + "': " + error);
    // The animator is gone, so nothing after this may touch its members, m_Reported included.
    if (!self) return;
  }
  // Warns once per function name, since a looping clip would otherwise repeat the message every
  // round.
  if (!received && std::find(m_Reported.begin(), m_Reported.end(), event.m_FunctionName) == m_Reported.end()) {
    m_Reported.push_back(event.m_FunctionName);
    Log::Warning("[Animator] - event '" + event.m_FunctionName + "' has no receiver on '" + GetGameObject().Path() +
                 "'");
  }
}

}  // namespace hearth
