// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "report/SummaryReport.h"
#include "money/CurrencyFormat.h"
#include "support/FakeMainView.h"
#include "support/GTestFormatters.h"
#include "support/RateFixture.h"
#include "support/RecordingPrintTarget.h"

#include "shipping/RateCommands.h"

#include <gtest/gtest.h>

using namespace quillmoor;
using namespace quillmoor::literals;
using quillmoor::testing::Message;
using quillmoor::testing::RecordingPrintTarget;
using Page = std::vector<std::string>;

namespace {

// Runs under LC_ALL=en_US.UTF-8 (see the CMake file).
class SummaryReport : public quillmoor::testing::RateFixture {
protected:
    // Prints the fixture's log on a fresh printer, so the operations returned come from this one
    // print. They are empty both when nothing was sent and when the printer failed, since a
    // failing target drops what it had.
    Page print()
    {
        RecordingPrintTarget printer;
        printSummary(log, printer, view);
        return printer.operations;
    }

    // Builds the whole expected job around the given rows: operations 0 to 5 are the fixed head,
    // with the heading at 4, then come the rows, a blank line, the total and the end. With n rows
    // the end is therefore operation n + 8, which the failure tests below count on.
    static Page page(const Page &rows, const std::string &total)
    {
        Page expected{"line:", "line:", "font:Courier New", "line:", "line:Weight|Zone|Price", "line:"};
        expected.insert(expected.end(), rows.begin(), rows.end());
        expected.insert(expected.end(), {"line:", "line:Total Shipping Charges: |" + total, "end"});
        return expected;
    }
};

const Message kNoData{"No data to summarize", "Error", MessageStyle::Plain};

TEST_F(SummaryReport, WithNothingRecordedSaysSoAndPrintsNothing)
{
    EXPECT_TRUE(print().empty());
    EXPECT_EQ(view.messages, std::vector<Message>{kNoData});

    lookUp(-1, 2); // ends in the Missing Data warning
    // The lookup's own warning is dropped, so that the comparison below sees only what the print
    // says.
    view.messages.clear();
    EXPECT_TRUE(print().empty());
    EXPECT_EQ(view.messages, std::vector<Message>{kNoData});
}

TEST_F(SummaryReport, OneEntryPrintsThePageInOrder)
{
    lookUp(1, 1);
    EXPECT_EQ(print(), page({"line:<=   3 lb|B|$2.00"}, "$2.00"));
    EXPECT_TRUE(view.messages.empty());
}

// Clearing the selection and printing both leave the log alone, so a second print gives the same
// page. Rows follow the order of the lookups, not of the weights.
TEST_F(SummaryReport, PrintsEveryEntryAfterClearAndAgainOnTheNextPrint)
{
    lookUp(1, 1);
    lookUp(0, 0);
    clearSelection(view);
    const Page first = print();
    EXPECT_EQ(first, page({"line:<=   3 lb|B|$2.00", "line:<=   1 lb|A|$1.00"}, "$3.00"));
    EXPECT_EQ(print(), first);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(log.total(), 3_cur);
}

TEST_F(SummaryReport, AFullLogPrintsTwentyOneRowsInTheOrderRecorded)
{
    Page rows;
    Currency total;
    for (int i = 0; i < 21; ++i) {
        // Steps of 3 modulo 5 and 7 modulo 4 meet all 20 weight and zone pairs before i = 20 comes
        // back to (0, 0). The total is thus the sum of the table, 59.15, plus 1.00 once more.
        const int w = (i * 3) % kWeightClassCount;
        const int z = (i * 7) % kZoneCount;
        lookUp(w, z);
        total += rates.lookUp(w, z);
        // The view still shows the charge of the lookup just made, so it supplies the price text
        // of the row.
        rows.push_back("line:" + std::string(kWeightClassTexts[static_cast<std::size_t>(w)]) + "|" +
                       std::string(kZoneTexts[static_cast<std::size_t>(z)]) + "|" + view.charge);
    }
    lookUp(4, 3); // not recorded: the log is full
    EXPECT_EQ(print(), page(rows, formatCurrency(total)));
}

TEST_F(SummaryReport, APrinterFailureIsReportedAndTheLogKeepsEverything)
{
    lookUp(1, 1);
    lookUp(4, 3);
    const auto entries = log.entries();
    for (int failAt : {0, 4, 10}) { // the first line, the heading, handing over the job
        view.messages.clear();
        RecordingPrintTarget failing;
        failing.failAtOperation = failAt;
        failing.failure = "No default printer is set up.";
        printSummary(log, failing, view);
        // The printer's exception has to end up as one message; the test stops here otherwise,
        // because the next lines index it.
        ASSERT_EQ(view.messages.size(), 1u) << failAt;
        EXPECT_EQ(view.messages[0].title, "Error");
        EXPECT_EQ(view.messages[0].style, MessageStyle::Plain);
        EXPECT_NE(view.messages[0].prompt.find("No default printer is set up."), std::string::npos);
        EXPECT_NE(view.messages[0].prompt.find("could not be printed"), std::string::npos);
    }
    EXPECT_EQ(log.entries(), entries);
    EXPECT_EQ(log.count(), 2);
    // The same log then prints in full on a working printer: 2.00 + 7.25 = 9.25.
    view.messages.clear();
    EXPECT_EQ(print(), page({"line:<=   3 lb|B|$2.00", "line:>   10 lb|D|$7.25"}, "$9.25"));
    EXPECT_TRUE(view.messages.empty());
}

// What the user hears or reads for each end of a print, and that the view is
// busy only while the printer is asked: never while a box is open.
TEST_F(SummaryReport, TellsWhatBecameOfThePageOnceNoLongerBusy)
{
    lookUp(1, 1);
    struct Case {
        const char *what;
        int failAt; // 9: handing over the job
        bool uncertain;
        std::vector<std::string> after; // the view's calls after the page was sent
    };
    const std::string waiting = "announce(Sending the summary to the printer. Please wait.)";
    const std::vector<Case> cases{
        {"handed over", -1, false, {"idle", "announce(The summary was handed to the printer office.)"}},
        {"refused", 9, false, {"idle", "showMessage(Error)"}},
        {"no answer", 9, true, {"idle", "showMessage(Error)"}},
    };
    for (const Case &c : cases) {
        view.calls.clear();
        view.messages.clear();
        RecordingPrintTarget printer;
        // -1 never equals the count of operations done, so that case runs to the end; with one row
        // in the log, operation 9 is the end itself.
        printer.failAtOperation = c.failAt;
        printer.uncertain = c.uncertain;
        printer.failure = "The printing service does not answer.";
        printSummary(log, printer, view);
        std::vector<std::string> expected{"busy", waiting};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(view.calls, expected) << c.what;
        if (c.failAt < 0)
            continue;
        ASSERT_EQ(view.messages.size(), 1u) << c.what;
        const std::string &prompt = view.messages[0].prompt;
        // The prompt must hold exactly one of the two sentences: a refused job was not printed,
        // while after an uncertain end a second print could give a second page.
        const bool notPrinted = prompt.find("could not be printed") != std::string::npos;
        const bool mayHave =
            prompt.find("may have been printed: check the printer before printing again") != std::string::npos;
        EXPECT_EQ(notPrinted, !c.uncertain) << c.what << ": " << prompt;
        EXPECT_EQ(mayHave, c.uncertain) << c.what << ": " << prompt;
        EXPECT_NE(prompt.find("does not answer"), std::string::npos) << c.what;
    }
}

} // namespace
