/*
 * Throws EDatabaseError, prefixing the component's name and ": " when the component has a
 * non-empty name.
 */
#include "platform/data/DatabaseError.h"

#include "platform/object/Component.h"

void DatabaseError(std::string_view Message, TComponent* Component)
{
    if (Component && !Component->Name().empty())
        throw EDatabaseError(Component->Name() + ": " + std::string(Message));
    throw EDatabaseError(std::string(Message));
}
