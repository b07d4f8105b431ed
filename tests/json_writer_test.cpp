// The bridge writes its answers straight from the values; the page must get
// the very text nlohmann-json would print from a tree, for every kind of value
// a record holds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "negotiations/negotiation_types.hpp"
#include "plan/plan_data.hpp"
#include "records/records.hpp"
#include "util/json_writer.hpp"

namespace fenrow {
namespace {

template <class T>
void expectSameText(const T& value) {
    EXPECT_EQ(jsonText(value), Json(value).dump());
}

TEST(JsonWriter, TextsAndNumbersPrintAsNlohmannPrintsThem) {
    const std::vector<std::string> texts = {
        "", "Rent", "say \"hi\"", "back\\slash", "line\nbreak\ttab\r\b\f", std::string("nul\0byte", 8),
        "\x01\x1f\x7f", "Café · € 12,50", "日本語 🙂", "</script>",
    };
    for (const auto& text : texts) expectSameText(text);
    const std::vector<double> numbers = {
        0.0, -0.0, 0.1, 1.0 / 3, 100.0, -12.5, 1e21, 1e-7, 123456789.125, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(), std::nan(""), std::numeric_limits<double>::infinity(),
    };
    for (double number : numbers) expectSameText(number);
    expectSameText(std::vector<std::int64_t>{0, -1, std::numeric_limits<std::int64_t>::min()});
    expectSameText(std::vector<bool>{true, false});
    expectSameText(std::vector<std::string>{});
}

TEST(JsonWriter, RecordsAndNestedListsPrintAsNlohmannPrintsThem) {
    Expense expense{"id-1", "Water \"city\"", 42.5, "quarterly", 12, 3, true, {"t1", "t2"}, "2026-01-02"};
    expectSameText(std::vector<Expense>{expense, Expense{}});

    PlanData plan;
    plan.exists = true;
    plan.weeks.push_back(WeekData{});
    plan.weeks[0].label = "Week 1 · Jan";
    plan.weeks[0].expenses.push_back(PlanItem{});
    plan.weeks[0].expenses[0].amount = 19.99;
    expectSameText(plan);

    // A record printed by its own to_json, which the writer hands to nlohmann-json.
    Negotiation negotiation;
    negotiation.collector = "Acme";
    negotiation.entries.push_back(NegotiationEntry{});
    expectSameText(std::vector<Negotiation>{negotiation});
}

TEST(JsonWriter, InvalidUtf8IsRefusedAsBefore) {
    const std::string broken = "Caf\xe9";
    EXPECT_THROW((void)jsonText(broken), nlohmann::json::exception);
    EXPECT_THROW((void)Json(broken).dump(), nlohmann::json::exception);
}

}  // namespace
}  // namespace fenrow
