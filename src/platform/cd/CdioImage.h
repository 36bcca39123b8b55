#pragma once
// libcdio's disc images (.cue/.bin, cdrdao's .toc, Nero's .nrg) read at arm's length: libcdio's
// image parsers are not safe against hostile files (they crash, ask for memory beyond any
// machine, leak and assert), so they run in a child process of their own that answers the
// table of contents and the audio sectors through a socket. A child that crashes, asserts,
// runs out of its memory or does not answer in time is a disc that does not load or read.

#include "CdImageReader.h"

#include <QByteArray>

#include <optional>

typedef struct _CdIo CdIo_t;

namespace platform {

// The reader the image drive plays from.
std::unique_ptr<CdImageReader> CreateCdioImageReader();

// The table of contents libcdio gives, checked: ascending starts of at most 99 tracks, a
// leadout after the last, everything within the longest disc. None when it does not hold.
std::optional<CdToc> CdioTableOfContents(CdIo_t* cdio);

// libcdio's own reading of the image, in this process: what the child runs (and the fuzz
// target that looks for libcdio's crashes). The .toc's files are named from its own folder.
CdIo_t* OpenCdioImage(const QByteArray& path);

// What is refused before libcdio sees it: not a regular file, or a table (.cue, .toc) larger
// than any real one. Empty when libcdio may read it.
QString CdioImageProblem(const QString& path);

} // namespace platform
