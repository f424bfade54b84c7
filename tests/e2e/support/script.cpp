// Running a script that is expected to succeed.
#include "support/script.h"

#include <gtest/gtest.h>

// Runs a script and checks it with EXPECT rather than ASSERT, so that even a failed run has its
// output lines parsed and returned; the helpers look up values in those lines and check picture
// sizes.
ScriptResult RunScript(const std::string& script, bool mono) {
  ScriptResult result;
  result.run = RunHeadless(script, mono);
  EXPECT_EQ(result.run.status, 0) << "script:\n" << script << "stderr:\n" << result.run.errors;
  EXPECT_EQ(result.run.errors, "") << "script:\n" << script;
  for (const std::string& line : result.run.lines) result.json.push_back(ParseJsonLine(line));
  return result;
}

std::string Value(const JsonLine& line, const std::string& key) {
  auto found = line.values.find(key);
  if (found == line.values.end()) return "<missing>";
  return found->second ? *found->second : "<null>";
}

bool IsMainWindowPicture(const Image& image) {
  // The menu bar may take 1 to 40 rows, so heights from 161 to 200 pass.
  return image.width == ClientWidth && image.height > ClientHeight && image.height <= ClientHeight + 40;
}
