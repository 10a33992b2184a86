// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// The start-up and memory baseline: a bare Qt Widgets window of the program's
// size and title, with nothing in it.
//   bench_bare_window            the baseline
//   bench_bare_window --label    with one line of text, to tell what text costs

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillmoor Shipping Rates"));
    window.setFixedSize(369, 232);
    if (argc > 1 && std::strcmp(argv[1], "--label") == 0)
        (new QLabel(QStringLiteral("Select Weight and Zone"), &window))->move(16, 16);
    window.show();
    return QApplication::exec();
}
