// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// Every text the window shows or tells a screen reader, in one place; an
// '&' marks the access key.

inline constexpr std::string_view kWindowTitle = "Quillmoor Shipping Rates";
inline constexpr std::string_view kFrameTitle = "Select Weight and Zone";
inline constexpr std::string_view kWeightCaption = "Weight";
inline constexpr std::string_view kZoneCaption = "Zone";
inline constexpr std::string_view kChargeCaption = "Charge";
inline constexpr std::string_view kFindRateText = "&FindRate";
inline constexpr std::string_view kClearText = "&Clear";
inline constexpr std::string_view kPrintSummaryText = "&Print Summary";
inline constexpr std::string_view kExitText = "E&xit";

// A list's description for readers: "nothing selected", or "<item> selected".
inline constexpr std::string_view kNothingSelected = "nothing selected";
inline constexpr std::string_view kSelectedAfterItem = " selected";
// Announced after the charge's caption when Clear empties the charge.
inline constexpr std::string_view kClearedAfterCaption = " and choice cleared";

inline constexpr std::string_view kStartedWithoutPrinter = "This window was started without a printer.";

// The printing support file (the printer module) and why a print cannot use it.
inline constexpr std::string_view kReinstall = " Reinstalling Quillmoor Shipping Rates puts it right.";
inline std::string moduleUnreadable(const std::string &path, const std::string &why)
{
    return "The printing support file " + path + " cannot be read: " + why + ".";
}
inline std::string moduleDamaged(const std::string &path, const char *how)
{
    return "The printing support file " + path + " is damaged: " + how + "." + std::string(kReinstall);
}
inline std::string moduleNotOurs(const std::string &path, const char *how)
{
    return "The file " + path + " is not this program's printing support: " + how + "." + std::string(kReinstall);
}
inline std::string moduleMissing(const std::string &path)
{
    return "The printing support file " + path + " is missing." + std::string(kReinstall);
}
inline std::string moduleNotLoaded(const std::string &path, const std::string &why)
{
    return "The printing support file " + path + " could not be loaded: " + why + "." + std::string(kReinstall);
}
inline constexpr std::string_view kPrintingCouldNotStart = "The printing support could not start.";
inline std::string printingCouldNotStart(const std::string &why)
{
    return "The printing support could not start: " + why + ".";
}
// What `how` says of the file in moduleDamaged() and moduleNotOurs().
inline constexpr const char *kNotAFile = "it is not a file";
inline constexpr const char *kEmpty = "it is empty";
inline constexpr const char *kNotAProgramLibrary = "it is not a program library";
inline constexpr const char *kCutShort = "it ends early, cut short";
inline constexpr const char *kOtherComputer = "it is built for another kind of computer";
inline constexpr const char *kNotASharedLibrary = "it is not a shared library";
inline constexpr const char *kContentsUnreadable = "its table of contents is unreadable";
inline constexpr const char *kNoPrinterEntry = "it has no printer entry";

} // namespace quillmoor
