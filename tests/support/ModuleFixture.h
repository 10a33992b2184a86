// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include "report/PrintTarget.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>

namespace quillmoor::testing {

// What printing with the factory's target said: empty when it printed.
inline QString printWith(const PrintTargetFactory &factory)
{
    try {
        const std::unique_ptr<PrintTarget> target = factory();
        target->printLine({"a", "b"});
        target->endDocument();
    } catch (const PrintError &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

inline QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file rather than writing into it: a module already loaded from
// it keeps its pages.
inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The module as the test puts it in place, from the whole fixture.
using Damage = std::function<QByteArray(const QByteArray &)>;

} // namespace quillmoor::testing

Q_DECLARE_METATYPE(quillmoor::testing::Damage)
