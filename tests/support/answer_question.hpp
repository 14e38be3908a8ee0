#pragma once
// Answers an open skinned question as a user does: a click in the middle of the answer's area
// (WarningDialog::kConfirm, kDiscard, kCancel).

#include <QTest>
#include <gtest/gtest.h>

#include "ui/pickers/warning_dialog.hpp"

namespace kov::test {

inline void answerQuestion(WarningDialog* question, int code) {
  ASSERT_NE(question, nullptr) << "no question is open";
  QTest::mouseClick(question, Qt::LeftButton, {}, question->answerRect(code).center());
}

}  // namespace kov::test
