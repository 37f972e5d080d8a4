// TKeptXmlDocument: a file read whole into a document and kept for a reader that reads the same
// file again and again (the world reads its main and names files at every new game). Read hands
// back the kept document while the name still reads the file it was read from (TFileIdentity:
// the same memory block, archive member or disk file, unchanged on disk); another name, another
// file behind the name, or a file that changed since, is read again. Only a file read whole is
// kept: one that does not open, or whose read stopped early, is read again at the next Read, so
// the file layer's and the reader's log lines come at every read of it as before.
//
// The document is the reader's to read only: a change made to it would be found by the next
// Read. Main thread only (as the reader of the document).
#pragma once

#include <memory>

#include "foundation/file/fileidentity.h"
#include "foundation/str.h"

class TXmlNode;

class TKeptXmlDocument {
public:
    TKeptXmlDocument();
    ~TKeptXmlDocument();
    TKeptXmlDocument(const TKeptXmlDocument&) = delete;
    TKeptXmlDocument& operator=(const TKeptXmlDocument&) = delete;

    // The document of the file (its top elements are the node's children, as
    // TXmlNode::LoadFile gives them; none when the file does not open). It stays valid until the
    // next Read or Forget.
    TXmlNode& Read(const str& name);
    // Whether the last Read handed back the kept document rather than reading the file.
    bool LastReadWasKept() const { return mLastKept; }
    // Drops the document: the next Read reads the file.
    void Forget();

private:
    str mName;
    TFileIdentity mIdentity;
    std::unique_ptr<TXmlNode> mDocument;
    // The document holds the whole file of mName as mIdentity saw it.
    bool mWhole = false;
    bool mLastKept = false;
};
