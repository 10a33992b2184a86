// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

namespace quillmoor {

// Every sentence the printing back end tells the user, in one place. Each is
// shown in the message box and spoken alike. SERVICE is "The printing service"
// or "The printing service at HOST" for one that is not on this computer.

inline constexpr std::string_view kNoDefaultPrinter =
    "No default printer is set up. Choose a default printer in the system's printer settings and try again.";
inline constexpr std::string_view kJobNotStarted = "The print job could not be started.";
inline constexpr std::string_view kJobNotFinished = "The print job could not be finished.";
inline constexpr std::string_view kCredentialsCancelled =
    "No user name and password were given to the printing service, which asked for them.";
inline constexpr std::string_view kCredentialsRefused =
    "The printing service did not accept that user name and password.";
inline constexpr std::string_view kPaperTooSmall =
    "The printer's paper is too small for the summary. Choose a printer with larger paper as the default and try "
    "again.";

inline std::string noAnswer(const std::string &service) { return service + " does not answer."; }
inline std::string notRunning() { return "The printing service is not running, so there is no printer to print on."; }
inline std::string unreachable(const std::string &service)
{
    return service + " cannot be reached, so there is no printer to print on.";
}
inline std::string stoppedAnswering(const std::string &service) { return service + " stopped answering."; }
inline std::string stoppedWhileSending(const std::string &service)
{
    return service + " stopped answering while the job was sent.";
}
inline std::string noJobNamed(const std::string &service) { return service + " did not say which job it made."; }
inline std::string noDefaultNamed(const std::string &reason)
{
    return "The printing service did not name a default printer" + reason;
}
inline std::string jobRefused(const std::string &reason) { return "The printer did not accept the job" + reason; }
inline std::string releaseRefused(const std::string &reason) { return "The printer did not start the job" + reason; }
inline std::string refusesJobs(const std::string &printer, const std::string &reason)
{
    return "The printer " + printer + " does not take jobs now" + reason;
}
// SOURCE names where the choice was made, such as "the PRINTER setting".
inline std::string chosenPrinterMissing(const std::string &printer, const std::string &source)
{
    return "The default printer " + printer + " chosen in " + source +
           " is not set up on the printing service. Choose another default printer and try again.";
}
inline std::string needsCredentials(const std::string &service)
{
    return service + " asks for a user name and password, and none could be asked for.";
}
inline std::string forbidden(const std::string &service)
{
    return service + " does not allow this user to print on that printer.";
}
inline std::string redirected(const std::string &service, const std::string &where)
{
    return service + " sent the request on to " + where + ", which is not a printing service on this computer.";
}
inline std::string httpAnswer(const std::string &service, int status, const std::string &said)
{
    return service + " answered \"" + std::to_string(status) + (said.empty() ? "" : " " + said) +
           "\" instead of a printer.";
}
// Where the spooler says the printer cannot print now (Windows).
inline std::string printerOffline(const std::string &printer)
{
    return "The printer " + printer + " is offline. Turn it on or choose another default printer and try again.";
}
// Appended to the printer's name in "The summary was handed to the printer NAME."
inline std::string pausedNote(const std::string &reason)
{
    return ", which is paused" + (reason.empty() ? std::string() : ": " + reason) +
           "; it prints when the printer is resumed";
}

} // namespace quillmoor
