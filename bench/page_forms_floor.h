#pragma once
// What the floors of a page's forms share: the one indexed query that finds the page's web
// forms by the value the index of the forms' sites keeps for the page's site (vc::SiteHash, the
// core's own derivation, as the logon's floor uses the core's key derivation).
#include "core/storage/schema.h"

#include <string>

namespace bench {

// The one indexed query of the page's web forms (field 2 holds ?1, the template's number as
// stored) outside the Trash whose site is ?2 (its lookup value), in id order: each form's id
// and stored name; `withAddress` adds its stored address and the action of user ?3 (null when
// the user has none), which the extension's answer holds as well. The joins are in the order
// they run (CROSS JOIN): from the site's index, whatever statistics the file holds.
inline std::string PageFormsQuery(bool withAddress) {
    const std::string trash = std::to_string(vc::schema::kTrashFolder);
    std::string sql = "SELECT s.object_id, n.value";
    if (withAddress) sql += ", a.value, p.action";
    sql +=
        " FROM webform_site s CROSS JOIN object o ON o.object_id = s.object_id AND "
        "o.folder_id <> " +
        trash +
        " CROSS JOIN object_data t ON t.field_id = 2 AND t.object_id = s.object_id AND "
        "t.value = ?1"
        " CROSS JOIN object_data n ON n.field_id = 1 AND n.object_id = s.object_id";
    if (withAddress)
        sql +=
            " CROSS JOIN object_data a ON a.field_id = 100 AND a.object_id = s.object_id"
            " LEFT JOIN webform_param p ON p.user_id = ?3 AND p.object_id = s.object_id";
    return sql + " WHERE s.site = ?2 ORDER BY s.object_id";
}

}  // namespace bench
