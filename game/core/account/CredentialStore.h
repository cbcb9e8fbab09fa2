#pragma once
// Where the credentials live: the secure store (one owner-only file under the persistent data
// folder) and the cloud-save values (a folder beside it). Both are opened on first use. Tests
// install their own (the in-memory twins, or files in a folder of theirs).

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/SecureStore/SecureStore.h"

namespace Game::CredentialStore
{
SecureStore::Store& Secure();
CloudSave::Storage& Cloud();
// Uses these from now on (not owned); null for either goes back to the files.
void Install(SecureStore::Store* secure, CloudSave::Storage* cloud);
// Forgets the stores opened from the files, so the next use reads them again.
void Reopen();
}
