// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "support/PrinterSpy.h"
#include "support/WindowControls.h"
#include "window/FrmMail.h"

#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>

#include <functional>
#include <memory>

namespace quillmoor::testing {

// The box the program opens itself, or one the test opens with that modality.
enum class Box { Program, WindowModal, ApplicationModal };

// A fresh frmMail, shown and active, for each test function of a subclass,
// printing to a spy.
class FrmMailFixture : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

protected:
    template <typename T>
    T *control(const char *name) const
    {
        return testing::control<T>(window_.get(), name);
    }
    QListWidget *list(const char *name) const { return control<QListWidget>(name); }
    QPushButton *button(const char *name) const { return control<QPushButton>(name); }
    QString charge() const { return control<QLabel>("lblShipping")->text(); }
    void clickItem(const char *listName, int row, Qt::KeyboardModifiers modifiers = {});
    void choose(int weight, int zone);
    QWidget *lookUpAndFocus(int weight, int zone, const QString &focus);
    void showWindow();
    // The status the program ends with after `action`; 99 where it does not end.
    int runUntilTheProgramEnds(const std::function<void()> &action);

    PrinterSpy printer_;
    std::unique_ptr<FrmMail> window_;
};

// The test classes of window_test, each registered by QUILLMOOR_WINDOW_TEST
// in its own file; main() runs them in turn.
using TestClassMaker = std::unique_ptr<QObject> (*)();
bool registerTestClass(TestClassMaker make);

} // namespace quillmoor::testing

Q_DECLARE_METATYPE(quillmoor::testing::Box)

#define QUILLMOOR_WINDOW_TEST(Class)                                                                                   \
    namespace {                                                                                                        \
    const bool registered##Class =                                                                                     \
        quillmoor::testing::registerTestClass([]() -> std::unique_ptr<QObject> { return std::make_unique<Class>(); }); \
    }
