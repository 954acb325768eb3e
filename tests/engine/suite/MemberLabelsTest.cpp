// What the suite's page says of its members: each label reads back as its
// member's value, whatever the other members.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VOZUVar/Strings.h"
#include "tests/engine/suite/SuiteFixture.h"

namespace suitetest {
namespace {

// The members' labels in member order.
std::vector<std::string> MemberLabels() {
  std::vector<std::string> out;
  const LabelStoreRecord& l = LabelStore();
  for (int32_t j = 0; j < l.LabelCount; ++j)
    if (l.Labels[j].LabelMember >= 1) out.emplace_back(TrimTrailingBlanks(l.Labels[j].LabelText));
  return out;
}

TEST_F(SuiteTest, EachLabelReadsBackAsItsMembersValue) {
  const struct Case {
    std::vector<float> values;
    std::vector<std::string> labels;
  } cases[] = {
      {{0.00004f, 0.00012f, 0.00016f, 0.00049f, 0.12345f}, {"4E-05", "0.00012", "0.00016", "0.00049", "0.12345"}},
      {{1.0e-5f, 1.2e-4f, 1.4e-4f, 1.0f, 2.0f}, {"1E-05", "0.00012", "0.00014", "1", "2"}},
      // Values the page's usual decimals show as they are keep them.
      {{1.0f, 3.0f, 10.0f, 100000.0f, 0.5f}, {"1", "3", "10", "100000", "0.5"}},
      // Values those decimals would round take the digits they hold.
      {{1.0000001f, 0.33333334f, 123456.79f, 2.5e-5f, 999.99994f},
       {"1.0000001", "0.33333334", "123456.79", "2.5E-05", "999.99994"}},
  };
  SetBase({100.0f, 10.0f, 300.0f}, {150.0f, 100.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(ShortestText(c.values[0]) + ", " + ShortestText(c.values[1]) + ", ...");
    Define(3, 2, 1, 1, c.values);
    ASSERT_EQ(ComputeSuite(), kSuiteComputed);
    const std::vector<std::string> labels = MemberLabels();
    EXPECT_EQ(labels, c.labels);
    for (size_t k = 0; k < labels.size() && k < c.values.size(); ++k)
      EXPECT_EQ(std::strtof(labels[k].c_str(), nullptr), c.values[k]) << labels[k];
  }
}

}  // namespace
}  // namespace suitetest
