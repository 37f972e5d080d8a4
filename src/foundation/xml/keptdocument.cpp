#include "foundation/xml/keptdocument.h"

#include "foundation/file/file.h"
#include "foundation/xml/xmlnode.h"

TKeptXmlDocument::TKeptXmlDocument() : mDocument(std::make_unique<TXmlNode>()) {}

TKeptXmlDocument::~TKeptXmlDocument() = default;

TXmlNode& TKeptXmlDocument::Read(const str& name) {
    mLastKept = mWhole && mName == name && mIdentity.StillHolds(name);
    if (mLastKept) return *mDocument;
    // The identity is taken before the read: a file replaced while it is read then counts as
    // changed at the next Read, never the other way round.
    mName = name;
    mIdentity = TFileIdentity::Of(name);
    // A node appends what it reads to its children: a fresh one for every read.
    mDocument = std::make_unique<TXmlNode>();
    mWhole = !mIdentity.IsMissing() && mDocument->LoadFile(name, kLargestFile);
    return *mDocument;
}

void TKeptXmlDocument::Forget() {
    mDocument = std::make_unique<TXmlNode>();
    mWhole = false;
    mLastKept = false;
}
