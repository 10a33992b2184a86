// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

namespace quillmoor {

// Qt ends a start without a display with an abort and a text about
// reinstalling; the user needs to hear that a desktop is missing, and which.
// Called before the QApplication is made: fills closed standard streams and
// holds Qt's messages back until startChecked().
void checkStart();

// Once the QApplication exists: hands on the messages held back.
void startChecked();

} // namespace quillmoor
