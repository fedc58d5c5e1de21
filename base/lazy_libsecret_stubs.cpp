// The functions of libsecret that the program calls (the keyring), opened on first use.
// The variadic forms of its calls are not used: the program hands the attributes over as
// a table (the …v_sync forms).
#include "base/lazy_stub.h"

#include <libsecret/secret.h>

// clang-format off
ZK_LAZY_STUB(libsecret, void,     secret_password_free,         (gchar* password), (password))
ZK_LAZY_STUB(libsecret, gchar*,   secret_password_lookupv_sync, (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GError** error), (schema, attributes, cancellable, error))
ZK_LAZY_STUB(libsecret, gboolean, secret_password_storev_sync,  (const SecretSchema* schema, GHashTable* attributes, const gchar* collection, const gchar* label, const gchar* password, GCancellable* cancellable, GError** error), (schema, attributes, collection, label, password, cancellable, error))
// clang-format on
