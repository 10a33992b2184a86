// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// One program for every frmMail test class, so that a test function is named
// on the command line as it always was: each class gets the functions it has
// and every other argument; with no function named, every class runs whole.

#include "FrmMailFixture.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace quillmoor::testing {
std::vector<TestClassMaker> &testClasses();
}

namespace {

// "name" or "name:data tag", as Qt Test takes them.
bool hasFunction(const QObject &test, const QString &argument)
{
    const QString name = argument.section(QLatin1Char(':'), 0, 0);
    return !name.startsWith(QLatin1Char('-')) &&
           test.metaObject()->indexOfMethod(QString(name + QStringLiteral("()")).toLatin1().constData()) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As QTEST_MAIN has it: the tests' fonts are measured at 96 dpi.
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    std::vector<std::unique_ptr<QObject>> tests;
    for (const auto make : quillmoor::testing::testClasses())
        tests.push_back(make());
    const QStringList arguments = QApplication::arguments();
    const auto anyHas = [&tests](const QString &argument) {
        return std::any_of(tests.begin(), tests.end(), [&](const auto &test) { return hasFunction(*test, argument); });
    };
    const bool functionsNamed = std::any_of(arguments.begin() + 1, arguments.end(), anyHas);
    int failures = 0;
    for (const auto &test : tests) {
        QStringList own{arguments.first()};
        bool named = false;
        for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
            if (hasFunction(*test, *argument))
                named = true;
            if (hasFunction(*test, *argument) || !anyHas(*argument))
                own << *argument;
        }
        if (named || !functionsNamed)
            failures += QTest::qExec(test.get(), own);
    }
    return std::min(failures, 127);
}
