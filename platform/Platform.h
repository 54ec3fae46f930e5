#pragma once

#include <juce_core/juce_core.h>

// The few operating-system facts the plug-in needs, behind one small interface so that the rest
// of the code stays portable. Any thread; may allocate.
namespace platform
{
inline constexpr const char* decodedReferenceFolderName = "Corvalis-Aurelith";

// Why the decoded-reference folder was refused, as getDecodedReferenceFolder reports it after
// the folder's path (or alone, for the missing temporary folder).
namespace FolderRefusal
{
inline constexpr const char* noTemporaryFolder = "no temporary folder";
inline constexpr const char* cannotBeCreated = "cannot be created";
inline constexpr const char* isALink = "is a link";
inline constexpr const char* isNotAFolder = "is not a folder";
inline constexpr const char* belongsToAnotherUser = "belongs to another user";
inline constexpr const char* isOpenToOtherUsers = "is open to other users";
} // namespace FolderRefusal

// The folder temporary files belong in. Windows: the user's temporary folder. Elsewhere the
// system temporary folder is shared by every user, so this is $TMPDIR when set, else a cache
// folder private to the user.
juce::File getSystemTemporaryFolder();

// The private folder "Corvalis-Aurelith" under the temporary folder. With createIfMissing it is
// created readable by its owner only. Returns an empty juce::File when the folder cannot be used
// safely (not a directory, a link, or owned by someone else), so nothing is written through a
// folder another user controls; whyRefused, when given, then receives "<folder>: <reason>" for
// the user to act on.
juce::File getDecodedReferenceFolder (bool createIfMissing, juce::String* whyRefused = nullptr);

// The same, under a given temporary folder.
juce::File getDecodedReferenceFolderIn (const juce::File& temporaryFolder, bool createIfMissing,
                                        juce::String* whyRefused = nullptr);

// Creates file empty, readable and writable by its owner, only when nothing of that name exists
// (O_CREAT | O_EXCL, CREATE_NEW): two processes that pick the same name cannot both get it.
// False when the name is taken or the file cannot be created; nameTaken, when given, tells which.
// Anything of that name counts as taking it, a link too, without following it (a link to
// nowhere is taken as well).
bool createNewFile (const juce::File& file, bool* nameTaken = nullptr);

// Reads file whole into contents when it is a regular file of at most maxBytes, and false
// (contents empty) otherwise. A link is not followed, and a FIFO, device or folder is never read:
// the name is checked before opening and the opened file again, and the open does not wait for a
// writer, so a special file planted at the name cannot block the caller. Any thread; allocates
// maxBytes + 1.
bool readSmallRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& contents);

// Writes data to a new file next to file, flushes it and renames it over file, so that a reader
// sees either the old contents or the new, never a part. A link at file's name is replaced, not
// written through; a folder there makes the rename fail. False (and nothing left behind) when
// any step fails. Any thread; allocates.
bool replaceFileAtomically (const juce::File& file, const void* data, size_t numBytes);

// Writes data to file, created new (as createNewFile: never through an existing name or link)
// and flushed to the disk. False, with the partial file removed, when any step fails.
bool writeNewFile (const juce::File& file, const void* data, size_t numBytes);

// Renames source to target in one step, replacing whatever file or link target names (never a
// folder). False when the system refuses.
bool renameReplacing (const juce::File& source, const juce::File& target);

// Makes linkFile a symbolic link to target. False when the system refuses (tests skip then).
bool createSymbolicLink (const juce::File& target, const juce::File& linkFile);

// Makes a FIFO (named pipe) at file, for tests of readers that must not wait on one. False where
// the file system has none (Windows).
bool createNamedPipe (const juce::File& file);

// Limits the size of any file this process writes to maxBytes, so that tests can stand in for a
// full disk: writes beyond it fail instead of stopping the process. A maxBytes below 0 lifts the
// limit. False where the system has no such limit (Windows). Not thread-safe.
bool limitFileSizeForThisProcess (juce::int64 maxBytes);

// Points this process's temporary folder (what getSystemTemporaryFolder answers) at folder, for
// tests that keep decoded references out of the user's folder. Not thread-safe.
void setTemporaryFolderForThisProcess (const juce::File& folder);

// The per-user folder that settings files belong in: Windows %APPDATA%; elsewhere
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config. Empty when none can be found.
juce::File getUserSettingsFolder();

// The operating system's answer to getUserSettingsFolder, ignoring any test redirection.
juce::File getSystemUserSettingsFolder();

// Points getUserSettingsFolder at folder for this process, so tests never touch the user's real
// settings; an empty juce::File restores the real folder. Not thread-safe.
void setUserSettingsFolderForThisProcess (const juce::File& folder);

// The minor page faults the calling thread has taken since it started (pages mapped in without a
// disk read, such as the first touch of fresh memory), or -1 where the system does not count them
// per thread (Linux counts them; tests that need the count skip elsewhere).
juce::int64 getMinorPageFaultsOfThisThread();

// Hands the memory that this process has freed back to the system where the allocator keeps it
// (glibc), so that the next allocation gets pages the system maps afresh. Does nothing elsewhere.
// For tests; any thread.
void releaseFreedMemory();

// The most memory this process has held resident so far, in KiB, or -1 where the system does not
// say (Windows here). For measuring tools; any thread.
juce::int64 getPeakResidentKib();

// The last-write time of a file in milliseconds since 1970, or 0 when it cannot be read.
juce::int64 getFileLastWriteTimeMs (const juce::File& file);

// The bytes an opaque (RGB) pixel takes in the image a window of this system paints into: four
// on Windows (JUCE paints a Windows window into a 32-bit bitmap on every current display), three
// elsewhere (a Linux window's image is ARGB, into which three-byte pixels copy the fastest).
int windowFrameRgbPixelBytes() noexcept;

// How many processors this process may run on (its affinity, which a host or a user may have
// narrowed), at least 1. For choosing how many threads share a piece of work. Any thread.
int usableProcessorCount() noexcept;

// The file name in a path: the text after the platform's last path separator, or the whole
// path when it holds none.
juce::String fileNameFromPath (const juce::String& path);
} // namespace platform
