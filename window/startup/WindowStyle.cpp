// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "window/startup/WindowStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>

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

namespace {

bool isStyle(const char *name)
{
    return QApplication::style()->name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Fusion draws a group box's frame from an image it reads without naming the
// format, and Qt then loads every image-format plugin to ask each whether the
// image is its own. Read here first with no plugin folder to look in, the
// image stays in the pixmap cache, where Fusion's paints find it.
void readFusionFrameImage()
{
    if (!isStyle("fusion"))
        return;
    const QStringList paths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    static_cast<void>(QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
    QCoreApplication::setLibraryPaths(paths);
}

// The native Windows style draws a list's selection from a theme opened on a
// hidden window of its own, made when the first selection is drawn. Wine 10
// gives that message-only window the keyboard focus as it makes it (Windows
// never focuses one), so the first Down in a list left the window deaf to
// keys until a click. Made here, before any window is shown, it takes the
// focus from none, and showing the window takes it back.
void makeNativeListTheme()
{
    if (!isStyle("windowsvista"))
        return;
    QPixmap pixmap(16, 16);
    QPainter painter(&pixmap);
    QStyleOptionViewItem option;
    option.rect = pixmap.rect();
    option.state = QStyle::State_Enabled | QStyle::State_Selected;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, nullptr);
}

bool chosenByUser(bool namedOnCommandLine)
{
    return namedOnCommandLine || !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE");
}

} // namespace

void useWindowStyle(bool namedOnCommandLine)
{
    // A platform theme names its style first; Windows is what Qt falls back
    // to when no theme names one.
    if (!chosenByUser(namedOnCommandLine) && isStyle("windows"))
        QApplication::setStyle(QStringLiteral("Fusion"));
    readFusionFrameImage();
    makeNativeListTheme();
}

} // namespace quillmoor
