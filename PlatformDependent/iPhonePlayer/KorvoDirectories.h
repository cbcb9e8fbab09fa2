#pragma once
// The application's well-known folders, as the platform reports them. Each answer is computed
// once and kept for the life of the process.
//
// Headless roots: the application bundle is $KORVO_APPLICATION_DIR (default: the folder of the
// executable); documents, library and caches live under $KORVO_HOME_DIR (default:
// $HOME/.local/share/korvo) as "Documents", "Library" and "Library/Caches". Tests set the roots
// with SetKorvoDirectoryRoots before the first query.

// The application bundle's folder.
const char* KorvoApplicationDir();
const char* KorvoDocumentsDir();
// Null when there is no Library folder.
const char* KorvoLibraryDir();
const char* KorvoCachesDir();

// Overrides the roots (null keeps the default) and forgets the kept answers.
void SetKorvoDirectoryRoots(const char* applicationDir, const char* homeDir);
