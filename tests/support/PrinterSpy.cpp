// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

#include "support/PrinterSpy.h"
#include "support/RecordingPrintTarget.h"

#include <memory>
#include <utility>

namespace quillmoor::testing {

namespace {

// Makes printers that record instead of printing and hand their operations to the spy when
// destroyed. A page is kept if its document ended, or if unfinished ones are wanted and something
// was recorded. The spy must outlive its factory and printers, since both refer to it.
class SpyTarget : public RecordingPrintTarget {
public:
    SpyTarget(PrinterSpy &spy) : spy_(spy) {}
    ~SpyTarget() override
    {
        const bool ended = !operations.empty() && operations.back() == "end";
        if (ended || (spy_.keepUnfinished && !operations.empty()))
            spy_.pages.push_back(operations);
    }
    SpyTarget(const SpyTarget &) = delete;
    SpyTarget &operator=(const SpyTarget &) = delete;

    void endDocument() override
    {
        // Runs before "end" is recorded, so the document still counts as unfinished meanwhile.
        if (spy_.whileEnding)
            spy_.whileEnding();
        RecordingPrintTarget::endDocument();
    }

private:
    PrinterSpy &spy_;
};

} // namespace

PrintTargetFactory PrinterSpy::factory()
{
    return [this] {
        ++made;
        auto target = std::make_unique<SpyTarget>(*this);
        target->failAtOperation = failAtOperation;
        return target;
    };
}

} // namespace quillmoor::testing
