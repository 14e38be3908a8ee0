#pragma once
// Answers an open skinned question as a user does: a click in the middle of the answer's area
// (SkinnedQuestion::kConfirm, kDiscard, kCancel).

#include <QTest>
#include <gtest/gtest.h>

#include "ui/pickers/skinned_question.hpp"

namespace kov::test {

inline void answerQuestion(SkinnedQuestion* question, int code) {
  ASSERT_NE(question, nullptr) << "no question is open";
  QTest::mouseClick(question, Qt::LeftButton, {}, question->answerRect(code).center());
}

}  // namespace kov::test
