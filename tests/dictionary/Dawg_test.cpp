// SPDX-License-Identifier: Apache-2.0
#include "dictionary/Dawg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestDictionary.h"

namespace zerin {
namespace {

using testing::NewDictionary;
using testing::Printable;

TEST(DawgTest, RejectedWordsAndTheOverrideApplyToTheBuiltInNodesOnly) {
  std::unique_ptr<Dawg> dawg(NewDictionary({{u"lllinois", 1.0f}, {u"ln", 1.0f}, {u"In", 2.0f}, {u"iuego", 1.0f}}));
  struct Case {
    std::u16string query;
    float expected;
  };
  const Case cases[] = {
      {u"lllinois", 0.0f},  // rejected from the built-in nodes
      {u"ln", 0.0f},
      {u"In", 2.0f},
      {u"iuego", 0.0f},
      {u"Iuego", 1.0f},     // rejection is by exact match only
      {u"Il", 0.5f},        // not built in: the override
      {u"il", 0.0f},        // the override is exact too
      {u"I.l.", 0.5f},      // the abbreviation step asks the whole dictionary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.query));
    EXPECT_EQ(dawg->Lookup(c.query, false), c.expected);
  }

  // Added words answer for rejected ones and go to their own store.
  const std::uint32_t builtInNodes = dawg->UsedNodes();
  dawg->AddWord(u"lllinois", 0.25f);
  EXPECT_EQ(dawg->Lookup(u"lllinois", false), 0.25f);
  EXPECT_EQ(dawg->UsedNodes(), builtInNodes);
}

TEST(DawgTest, TheOverrideOnlyReplacesAnExactZero) {
  std::unique_ptr<Dawg> positive(NewDictionary({{u"Il", 2.0f}}));
  EXPECT_EQ(positive->Lookup(u"Il", false), 2.0f);
  std::unique_ptr<Dawg> negative(NewDictionary({{u"Il", -1.0f}}));
  EXPECT_EQ(negative->Lookup(u"Il", false), 0.0f);  // neither built in nor added
}

TEST(DawgTest, StoresAreAskedInOrderAndTemporaryWordsComeAsTheyAre) {
  std::unique_ptr<Dawg> dawg(NewDictionary({{u"alpha", 1.0f}, {u"minus", -2.0f}}));
  dawg->AddWord(u"alpha", 3.0f);
  dawg->AddWord(u"bravo", 3.0f);
  EXPECT_FALSE(dawg->HasTemporaryWords());
  dawg->AddTemporaryWord(u"bravo", 4.0f);
  dawg->AddTemporaryWord(u"charlie", 4.0f);
  dawg->AddTemporaryWord(u"delta", -4.0f);
  struct Case {
    std::u16string query;
    float expected;
  };
  const Case cases[] = {
      {u"alpha", 1.0f}, {u"bravo", 3.0f}, {u"CHARLIE", 4.0f}, {u"delta", -4.0f}, {u"minus", 0.0f}, {u"echo", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.query));
    EXPECT_EQ(dawg->Lookup(c.query, false), c.expected);
  }
  dawg->ClearTemporaryWords();
  EXPECT_FALSE(dawg->HasTemporaryWords());
  EXPECT_EQ(dawg->Lookup(u"charlie", false), 0.0f);
  EXPECT_EQ(dawg->Lookup(u"bravo", false), 3.0f);
  dawg->AddTemporaryWord(u"foxtrot", 4.0f);  // a fresh store
  EXPECT_EQ(dawg->Lookup(u"foxtrot", false), 4.0f);
  EXPECT_EQ(dawg->Lookup(u"charlie", false), 0.0f);
}

// The built-in nodes are read without a lock while other threads clear
// weights in them and learn words (a ThreadSanitizer build checks the
// accesses): every answer is the word's weight or, once removed, 0.
TEST(DawgTest, BuiltInNodesAreReadWhileWordsAreRemovedAndLearnt) {
  std::vector<testing::WeightedWord> words;
  for (char16_t a = u'a'; a <= u'z'; ++a)
    for (char16_t b = u'a'; b <= u'e'; ++b) words.push_back({std::u16string{a, b, u'x', u'y'}, 2.0f});
  std::unique_ptr<Dawg> dawg(NewDictionary(words));
  std::atomic<bool> wrong{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        for (std::size_t i = t; i < words.size(); i += 3) {
          const float weight = dawg->Lookup(words[i].word, false);
          if (weight != 2.0f && weight != 0.0f) wrong = true;
        }
      }
    });
  }
  for (std::size_t i = 0; i < words.size(); i += 2) {
    EXPECT_TRUE(dawg->RemoveWord(words[i].word));
    dawg->AddWord(u"learnt" + words[i].word, 1.0f);
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_FALSE(wrong);
  for (std::size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(Printable(words[i].word));
    EXPECT_EQ(dawg->Lookup(words[i].word, true), i % 2 == 0 ? 0.0f : 2.0f);
  }
  EXPECT_EQ(dawg->Lookup(u"learntaaxy", true), 1.0f);
}

}  // namespace
}  // namespace zerin
