// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// One program for every frmMail test class, so that a test function is named
// on the command line as it always was: each class gets the functions it has
// and every other argument; with no function named, every class runs whole.
// A class's name runs that class whole.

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

// "-o FILE,FORMAT" names one file for every class, and each class's run
// would write over the last one's log: each gets FILE.CLASS.
QStringList ownLogs(QStringList arguments, const QObject &test)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("-o"))
            continue;
        QString &log = arguments[++i];
        const qsizetype comma = log.lastIndexOf(QLatin1Char(','));
        const qsizetype nameEnd = comma < 0 ? log.size() : comma;
        if (log.left(nameEnd) != QLatin1String("-"))
            log.insert(nameEnd, QLatin1Char('.') + QLatin1String(test.metaObject()->className()));
    }
    return arguments;
}

bool isClass(const QObject &test, const QString &argument)
{
    return argument == QLatin1String(test.metaObject()->className());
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
        return std::any_of(tests.begin(), tests.end(),
                           [&](const auto &test) { return hasFunction(*test, argument) || isClass(*test, argument); });
    };
    const bool functionsNamed = std::any_of(arguments.begin() + 1, arguments.end(), anyHas);
    int failures = 0;
    for (const auto &test : tests) {
        QStringList own{arguments.first()};
        bool named = false;
        for (auto argument = arguments.begin() + 1; argument != arguments.end(); ++argument) {
            if (hasFunction(*test, *argument) || isClass(*test, *argument))
                named = true;
            if (hasFunction(*test, *argument) || !anyHas(*argument))
                own << *argument;
        }
        if (named || !functionsNamed)
            failures += QTest::qExec(test.get(), ownLogs(own, *test));
    }
    return std::min(failures, 127);
}
