#pragma once
// What an Animator plays: its parameters, clips with timed events, and layers of
// transitions between clips. Written in content as the Animator's `m_Controller`:
//
//   "m_Controller": {
//     "m_Parameters": [ { "m_Name": "Run", "m_Type": "Bool" }, { "m_Name": "Attack", "m_Type": "Trigger" } ],
//     "m_Clips": [ { "m_Name": "Idle", "m_Length": 2, "m_Loop": true },
//                  { "m_Name": "Swing", "m_Length": 0.8,
//                    "m_Events": [ { "m_Time": 0.35, "m_FunctionName": "Hit" } ] } ],
//     "m_Layers": [ { "m_Name": "Base Layer", "m_DefaultClip": "Idle", "m_Transitions": [
//         { "m_To": "Swing", "m_Conditions": [ { "m_Parameter": "Attack", "m_Mode": "If" } ] },
//         { "m_From": "Swing", "m_To": "Idle", "m_HasExitTime": true, "m_ExitTime": 1 } ] } ] }
//
// Reading checks that every name refers to something declared and that each condition
// suits its parameter's type.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "hearth/field_codec.h"

namespace hearth {

/// The kinds of parameter; the numbers are those content files may use.
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

template <>
struct EnumNames<AnimatorControllerParameterType> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"Float", 1}, {"Int", 3}, {"Bool", 4}, {"Trigger", 9}};
    return names;
  }
};

/// A named value that scripts set and transitions test.
struct AnimatorParameter {
  HEARTH_STRUCT(AnimatorParameter)
  std::string m_Name;
  AnimatorControllerParameterType m_Type = AnimatorControllerParameterType::Float;
  float m_DefaultFloat = 0;
  int m_DefaultInt = 0;
  bool m_DefaultBool = false;
};

/// A call made when a playing clip passes `m_Time`: the handler `m_FunctionName` of the
/// behaviours on the animator's object, with the parameter its one argument asks for.
struct AnimationEvent {
  HEARTH_STRUCT(AnimationEvent)
  /// Seconds from the start of the clip.
  float m_Time = 0;
  std::string m_FunctionName;
  std::string m_StringParameter;
  float m_FloatParameter = 0;
  int m_IntParameter = 0;
};

/// A clip: how long it plays, whether it loops, and its events.
struct AnimationClip {
  HEARTH_STRUCT(AnimationClip)
  std::string m_Name;
  /// Seconds.
  float m_Length = 1;
  bool m_Loop = false;
  std::vector<AnimationEvent> m_Events;
};

/// How a condition compares its parameter with the threshold.
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

template <>
struct EnumNames<AnimatorConditionMode> {
  static std::span<const std::pair<const char*, int>> Get() {
    static constexpr std::pair<const char*, int> names[] = {{"If", 1},   {"IfNot", 2},  {"Greater", 3},
                                                            {"Less", 4}, {"Equals", 6}, {"NotEqual", 7}};
    return names;
  }
};

/// One test of a transition: a bool or trigger set (If) or not (IfNot), a number above,
/// below, equal to or not equal to the threshold.
struct AnimatorCondition {
  HEARTH_STRUCT(AnimatorCondition)
  std::string m_Parameter;
  AnimatorConditionMode m_Mode = AnimatorConditionMode::If;
  float m_Threshold = 0;
};

/// A move from one clip (or any clip, when `m_From` is empty) to another once every
/// condition holds and, with an exit time, once the clip has played that far (normalised).
/// Triggers it tests are used up when it is taken.
struct AnimatorTransition {
  HEARTH_STRUCT(AnimatorTransition)
  std::string m_From;
  std::string m_To;
  std::vector<AnimatorCondition> m_Conditions;
  bool m_HasExitTime = false;
  float m_ExitTime = 1;
  /// Seconds of cross-fade.
  float m_Duration = 0;
  /// Whether a transition from any clip may restart the clip playing.
  bool m_CanTransitionToSelf = false;
};

/// A layer plays one clip at a time; the first layer always weighs 1.
struct AnimatorLayer {
  HEARTH_STRUCT(AnimatorLayer)
  std::string m_Name;
  float m_DefaultWeight = 1;
  /// Playing when the animator starts; may be empty.
  std::string m_DefaultClip;
  std::vector<AnimatorTransition> m_Transitions;
};

/// Everything an Animator plays.
struct AnimatorControllerData {
  HEARTH_STRUCT(AnimatorControllerData)
  std::vector<AnimatorParameter> m_Parameters;
  std::vector<AnimationClip> m_Clips;
  std::vector<AnimatorLayer> m_Layers;

  /// Index of a parameter, or -1.
  int FindParameter(std::string_view name) const;
  /// Index of a clip, or -1.
  int FindClip(std::string_view name) const;
};

/// Reads the controller and checks that its names and conditions agree.
template <>
struct FieldCodec<AnimatorControllerData> {
  static void Read(const ContentNode& node, AnimatorControllerData& value, ReadContext& context);
  static void Copy(const AnimatorControllerData& source, AnimatorControllerData& target, const CloneMap&) {
    target = source;
  }
};

}  // namespace hearth
