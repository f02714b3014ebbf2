/*
 * Keeps the prompt in a function-local static, so it is constructed on first use, whichever
 * function comes first.
 */
#include "core/providers/config/DataDirPrompt.h"

namespace {
DataDirPrompt::Prompt &slot() {
    static DataDirPrompt::Prompt prompt;
    return prompt;
}
} // namespace

void DataDirPrompt::install(Prompt prompt) { slot() = std::move(prompt); }
void DataDirPrompt::clear() { slot() = nullptr; }
const DataDirPrompt::Prompt &DataDirPrompt::current() { return slot(); }
