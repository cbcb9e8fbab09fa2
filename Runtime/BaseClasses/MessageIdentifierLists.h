#pragma once
// The message registry's lists: every message object in registration order, and the messages by
// name (in byte order) as numbering sees them.

#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <list>
#include <map>
#include <string>

struct MessageIdentifier::RegisteredMessages : std::list<MessageIdentifier*>
{
};

struct MessageIdentifier::SortedMessages : std::map<std::string, MessageIdentifier>
{
};
