#pragma once
// An environment variable set for one test.

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace emberwild_test {

/// Sets (or, with no value, unsets) an environment variable and puts the old state back at the end.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : m_Name(std::move(name)) {
    if (const char* old = std::getenv(m_Name.c_str())) m_Old = old;
    if (value)
      setenv(m_Name.c_str(), value->c_str(), 1);
    else
      unsetenv(m_Name.c_str());
  }
  /// A null `value` unsets the variable.
  ScopedEnv(std::string name, const char* value)
      : ScopedEnv(std::move(name), value != nullptr ? std::optional<std::string>(value) : std::nullopt) {}
  ~ScopedEnv() {
    if (m_Old)
      setenv(m_Name.c_str(), m_Old->c_str(), 1);
    else
      unsetenv(m_Name.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_Name;
  std::optional<std::string> m_Old;
};

}  // namespace emberwild_test
