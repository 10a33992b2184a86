// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// Every text the loader gives Print Summary to tell the user, in one place.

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
