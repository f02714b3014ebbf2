/*
 * Builds a handler that looks up the logger only when an error arrives, not beforehand.
 */
#include "core/utils/LogFailure.h"

#include "core/utils/Logger.h"

std::function<void(std::exception_ptr)> logFailure(QString what) {
    return [what = std::move(what)](std::exception_ptr error) {
        Logger::fromLocator()->e(what + QStringLiteral(" failed: ") + LogError(error).text);
    };
}
