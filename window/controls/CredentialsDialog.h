// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace quillmoor {

// Asks the user for a user name and password when a printing service wants
// them, in a dialog over the active window, as the desktop's own print path
// does. The printing module finds it by its object name, kObjectName, among
// the application's children and calls ask from its worker thread, which
// waits; the window's events go on meanwhile.
class CredentialsDialog : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kObjectName = "quillmoorCredentials";

    // A child of the application, so that the printing module finds it.
    CredentialsDialog();

    // {user, password}, or empty when the user cancelled. Again: the last
    // ones given were not accepted.
    Q_INVOKABLE QStringList ask(const QString &service, const QString &user, bool again);
};

} // namespace quillmoor
