#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of the service's call table.
struct MYRCallTableEntry
{
    enum class Root { Secure, Content };
    enum class Entry { Open, Token };

    int type = 0;
    // The path template: bracketed names ("[nid]") are filled with the call's
    // parameters; the rest is literal text ("&&" and unfilled names included).
    QString path;
    // Secure: the sign-in root (the full URL is made when the roots are
    // known); Content: the content root, put in front when the call is made.
    Root root = Root::Content;
    int method = 0; // 0 GET, 1 POST
    // How the call families send it: without or with the session token, and
    // whether the caches are asked first.
    Entry entry = Entry::Open;
    bool cache = false;
    // Seconds a successful reply is kept; -1 = never stored.
    int lifetime = -1;
    // Parameters whose values arrive already percent-encoded from their call
    // family (a search term, a filter query): filled in as they are.
    QStringList encodedParameters;
};

// The call table of the service client: every call type with its template,
// root, method, entry and cache lifetime.
namespace MYRCallTable {

const QList<MYRCallTableEntry> &entries();
// The row of `type`; nullptr for a type without one (4, 7, 9, 10, 21, 23).
const MYRCallTableEntry *entry(int type);

} // namespace MYRCallTable
