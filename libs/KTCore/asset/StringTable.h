#pragma once

#include "KTCore/asset/Asset.h"

namespace KTCore {

/// Texts by id, found by table name in the mounted archives as XML or as an SQLite database.
/// Most callers want String::load(). Any thread may load tables and look texts up.
///
/// An XML table's texts are templates. Braces hold an expression:
/// - `{0}`: the caller's argument of that number;
/// - `{id}`, `{id:a,b}`: another text of the table, with up to ten arguments, themselves templates;
/// - `{table.id:a}`: a text of another table;
/// - `{?:a,b}`: one of the arguments, at random;
/// - `{{`: one opening brace.
class StringTable : public Asset {
public:
    /// The table of that name, read once and shared; null when it cannot be found or read.
    static ObjectRef<StringTable> find(const char* tableName);
    /// Forgets every table, so that the next request reads the archives afresh. Tables held by others stay usable.
    static void unloadAll();
    /// Expands a template. Without a table, ids that name no other table give nothing.
    static String argumentToString(StringTable* table, const char* text, int argc, const char* const* argv);

    /// The expanded text; empty when neither this table nor its bases hold the id, which ignores case.
    /// A text that leads back to itself without end is empty as a whole.
    String getString(const char* id, int argc = 0, const char* const* argv = nullptr);

protected:
    virtual String _getString(const char* id, int argc, const char* const* argv) = 0;
};

} // namespace KTCore
