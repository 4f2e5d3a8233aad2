#pragma once

#include "platform/firebase/app.h"

#include <QCoro/QCoroTask>
#include <QString>

// Connects the platform's pieces once the app is initialised: the file store's access policy,
// backed by the records in the document store, and the resolver that turns download URLs into the
// stored objects' files for the image view and the URL launcher, and the callable functions that
// the embedded backend runs itself.
void wirePlatform(fb::App *app);

// Whether `uid` may read, write or delete the object at `objectPath` of `app`'s file store:
// - administrators (isAdmin or isSuperAdmin on their users document) everything;
// - "properties/<id>/…" and "tenant_photos/<id>.jpg" when that record's owner is the user, or when
//   the record does not exist (temporary "temp_<ms>" ids never do) and the object is new or was
//   uploaded by the user;
// - any other path when its second segment is the user's id.
QCoro::Task<bool> mayAccessStoredObject(fb::App *app, QString uid, QString objectPath);
