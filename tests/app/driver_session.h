#pragma once
// A driver over the shipped content: each line must run, and the state is read back whole.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "hearth/world.h"

namespace emberwild_test {

class DriverSession {
 public:
  void Run(const std::string& line) { ASSERT_TRUE(m_Driver.RunLine(line, ++m_Line)) << line << "\n" << m_Out.str(); }
  nlohmann::json State() {
    m_Out.str("");
    Run("state");
    return nlohmann::json::parse(m_Out.str());
  }
  hearth::World& World() { return m_Driver.World(); }

 private:
  std::ostringstream m_Out;
  app::Driver m_Driver{m_Out, app::DriverOptions{}};
  int m_Line = 0;
};

}  // namespace emberwild_test
