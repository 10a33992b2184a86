// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/WindowStyle.h"

#include <QApplication>
#include <QStyle>

#include <span>
#include <string_view>

namespace quillmoor {

bool namesStyle(int argc, const char *const *argv)
{
    const std::span arguments(argv, static_cast<std::size_t>(argc));
    for (std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == "-style" || argument.starts_with("-style="))
            return true;
    }
    return false;
}

void useWindowStyle(bool namedOnCommandLine)
{
    if (namedOnCommandLine || !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        return;
    // A platform theme names its style first; Windows is what Qt falls back
    // to when no theme names one.
    if (QApplication::style()->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace quillmoor
