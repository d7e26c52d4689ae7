// The scene's name table against a plain map: every name stays findable through growth, refusals
// and erasures in any order, including the runs that erasing has to close up.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/headless/name_table.h"

namespace {

using plat::Object;
using plat::headless::NameTable;

void expectSame(const NameTable& t, const std::map<std::string, Object*>& want, const std::vector<std::string>& asked) {
    ASSERT_EQ(t.size(), want.size());
    for (const std::string& n : asked) {
        auto it = want.find(n);
        EXPECT_EQ(t.find(n), it == want.end() ? nullptr : it->second) << n;
    }
}

TEST(NameTable, FindsWhatIsFiledThroughGrowthAndRefusesTakenNames) {
    NameTable t;
    std::vector<std::unique_ptr<Object>> objects;
    std::map<std::string, Object*> want;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back(std::string("buttonPanel").append(std::to_string(i)));
    names.push_back("");
    names.push_back("SnowPrefab(Clone)");
    names.push_back("SnowPrefab(Clone)#2");
    for (const std::string& n : names) {
        objects.push_back(std::make_unique<Object>(n, nullptr));
        EXPECT_TRUE(t.insert(objects.back().get())) << n;
        want[n] = objects.back().get();
    }
    // A second object of a taken name is refused and the first stays.
    objects.push_back(std::make_unique<Object>("buttonPanel7", nullptr));
    EXPECT_FALSE(t.insert(objects.back().get()));
    std::vector<std::string> asked = names;
    asked.push_back("buttonPanel");
    asked.push_back("buttonPanel3000");
    asked.push_back("SnowPrefab(Clone)#3");
    expectSame(t, want, asked);
    // Erasing an object that is not the one filed under its name changes nothing.
    t.erase(objects.back().get());
    expectSame(t, want, asked);
}

TEST(NameTable, ErasingInAnyOrderKeepsEveryOtherNameFindable) {
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        NameTable t;
        std::vector<std::unique_ptr<Object>> objects;
        std::map<std::string, Object*> want;
        std::vector<std::string> names;
        // Few slots for many names: long runs that wrap around the end of the table.
        const int n = 5 + round * 3;
        for (int i = 0; i < n; ++i) names.push_back(std::string("o").append(std::to_string(i * 7919 % 1000)));
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        for (const std::string& name : names) {
            objects.push_back(std::make_unique<Object>(name, nullptr));
            ASSERT_TRUE(t.insert(objects.back().get()));
            want[name] = objects.back().get();
        }
        std::vector<Object*> order;
        for (const auto& o : objects) order.push_back(o.get());
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t k = 0; k < order.size(); ++k) {
            t.erase(order[k]);
            want.erase(order[k]->name());
            expectSame(t, want, names);
            // Filing a fresh one in between, as a scene does when a flake goes and another comes.
            if (k % 3 == 0) {
                objects.push_back(std::make_unique<Object>(order[k]->name(), nullptr));
                ASSERT_TRUE(t.insert(objects.back().get()));
                want[order[k]->name()] = objects.back().get();
                expectSame(t, want, names);
                t.erase(objects.back().get());
                want.erase(order[k]->name());
            }
        }
        EXPECT_EQ(t.size(), 0u);
    }
}

}  // namespace
