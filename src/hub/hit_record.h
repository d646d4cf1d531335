#pragma once
/// One small record of every blow, shot or projectile hit, kept for the driver and the tests.

#include <cstddef>
#include <deque>
#include <string>

#include "hearth/math.h"
#include "hearth/physics.h"

namespace Emberwild {

/// What one weapon hit: every weapon kind reports into the same record.
struct HitRecord {
  /// The weapon kind: "melee", "tool", "hitscan", "arrow", "spear".
  std::string weapon;
  /// The held item's name, when known.
  std::string item;
  /// The hit object's scene path; empty when it was gone.
  std::string target;
  /// The surface it was read as; empty when none.
  std::string surface;
  /// Health taken by the hit (0 when nothing could take damage).
  float damage = 0;
  hearth::Vector3 point;
  /// Game clock of the hit.
  double time = 0;
};

/// The newest hits of the current game controller, oldest first and bounded.
class HitLog {
 public:
  static constexpr std::size_t kKept = 32;

  /// Adds a hit (stamping its time when it has none), dropping the oldest past the bound.
  void Add(HitRecord record);
  const std::deque<HitRecord>& Recent() const { return m_Recent; }
  /// Every hit reported, also those no longer kept.
  long long Total() const { return m_Total; }

 private:
  std::deque<HitRecord> m_Recent;
  long long m_Total = 0;
};

/// Reports a hit to the current game controller's log; without one, it is dropped.
void ReportHit(HitRecord record);
/// Reports a ray's hit: its object's path, its point and the surface the database reads it as.
void ReportHit(std::string weapon, std::string item, const hearth::RaycastHit& hit, float damage);

}  // namespace Emberwild
