/*
 * Raises EAbort carrying the standard "Operation aborted" text.
 */
#include "platform/base/Exception.h"

void Abort()
{
    throw EAbort(ResourceStrings::SOperationAborted);
}
