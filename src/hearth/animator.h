#pragma once
// The animator: parameters that scripts set, clips played on layers, and the clips' timed
// events delivered to the behaviours of the same object.
//
// An animator advances once a frame, after every behaviour's Update (in the routine phase),
// so a parameter set in an Update is seen in the same frame. Each layer first takes the
// first of its transitions that holds, then plays on; events whose time the clip passes
// call the handler of that name (HEARTH_REGISTER's `fields.Handler`) on every enabled
// behaviour of the object that has one. Events of the layers after the first fire only
// while the layer weighs more than 0. A parameter that does not exist is reported once and
// changes nothing. What scripts set, what plays and what fires is kept in History() for
// tests and tools.

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hearth/animator_controller.h"
#include "hearth/component.h"
#include "hearth/routine.h"

namespace hearth {

/// What an entry of an animator's history records.
enum class AnimatorRecordKind { SetBool, SetFloat, SetInteger, SetTrigger, ResetTrigger, Play, Event };

/// One thing an animator was told or did: a parameter set, a clip started, an event fired.
struct AnimatorRecord {
  AnimatorRecordKind kind;
  /// The parameter, clip or handler name.
  std::string name;
  /// The value set ("true", "0.5", "3"), or the layer a clip started on.
  std::string value;
  /// The game clock, seconds.
  double time = 0;
};

/// Plays the clips of a controller and keeps its parameters.
class Animator : public Behaviour {
  HEARTH_TYPE(Animator, Behaviour)
 public:
  /// The most recent entries History() keeps.
  static constexpr std::size_t kHistoryLength = 256;

  AnimatorControllerData m_Controller;
  /// Playback rate of every layer.
  float m_Speed = 1;

  // ---- parameters ----
  /// Whether a parameter of this exact name exists (of any type).
  bool ParameterExists(std::string_view name) const;
  /// Whether a parameter of this name and type exists.
  bool ParameterExists(std::string_view name, AnimatorControllerParameterType type) const;
  /// A bool parameter; false when there is none of that name.
  bool GetBool(std::string_view name) const;
  /// Sets a bool parameter.
  void SetBool(std::string_view name, bool value);
  /// A float parameter; 0 when there is none of that name.
  float GetFloat(std::string_view name) const;
  /// Sets a float parameter.
  void SetFloat(std::string_view name, float value);
  /// An integer parameter; 0 when there is none of that name.
  int GetInteger(std::string_view name) const;
  /// Sets an integer parameter.
  void SetInteger(std::string_view name, int value);
  /// Sets a trigger until a transition uses it or it is reset.
  void SetTrigger(std::string_view name);
  /// Clears a trigger that no transition has used.
  void ResetTrigger(std::string_view name);
  /// Whether a trigger is set and not yet used.
  bool GetTrigger(std::string_view name) const;

  // ---- layers ----
  /// How many layers the controller has.
  int LayerCount() const;
  /// The layer's name, or "" outside the list.
  std::string GetLayerName(int layer) const;
  /// The layer's index, or -1.
  int GetLayerIndex(std::string_view name) const;
  /// How much a layer counts, 0..1; 0 outside the list.
  float GetLayerWeight(int layer) const;
  /// Clamped to 0..1; the first layer stays at 1.
  void SetLayerWeight(int layer, float weight);

  // ---- clips ----
  /// Starts a clip at once on a layer (-1: the first layer) from a point of it (0..1).
  /// False when there is no such clip or layer.
  bool Play(std::string_view clip, int layer = -1, float normalizedTime = 0);
  /// Starts a clip, fading from the one playing over `seconds`.
  bool CrossFade(std::string_view clip, float seconds, int layer = -1);
  /// The clip playing on a layer, or "".
  std::string CurrentClip(int layer = 0) const;
  /// How far the clip has played: 0 at the start, 1 at the end, past 1 as it loops or holds.
  float NormalizedTime(int layer = 0) const;
  /// Whether a cross-fade into the current clip is still under way.
  bool IsInTransition(int layer = 0) const;
  /// Puts parameters, weights and clips back to the controller's defaults.
  void Rebind();

  /// The latest records, oldest first.
  const std::deque<AnimatorRecord>& History() const { return m_History; }
  /// Forgets every record.
  void ClearHistory() { m_History.clear(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerState {
    float weight = 1;
    int clip = -1;
    double time = 0;     // seconds since the clip started, not wrapped
    bool fresh = false;  // just started: an event at the very start time fires too
    double fadeLeft = 0;
  };

  Routine C_Animate();
  void EnsureState() const;
  int ParameterFor(std::string_view name, AnimatorControllerParameterType type, const char* use) const;
  void Record(AnimatorRecordKind kind, std::string_view name, std::string value);
  bool Begin(int layer, int clip, float normalizedTime, float fade);
  void Advance(double seconds);
  bool TakeTransition(int layer);
  bool Holds(const AnimatorCondition& condition) const;
  void Fire(const AnimationEvent& event);

  mutable bool m_Ready = false;
  mutable std::vector<ParameterValue> m_Values;
  mutable std::vector<LayerState> m_Layers;
  mutable std::vector<std::string> m_Reported;  // names already warned about
  std::deque<AnimatorRecord> m_History;
  RoutineHandle m_Routine;
};

}  // namespace hearth
