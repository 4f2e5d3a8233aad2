/*
 * Maps a tenant document to a TenantModel and back. Of the kept fields only the name, the phone
 * and the two times are required; the others may be absent and then stay empty optionals. toMap
 * and toVariantMap share write, so both forms come from the same list of fields.
 */
#include "tenant_model.h"

TenantModel TenantModel::fromFirestore(const Value &fields, const QString &id)
{
    const FieldReader read(fields, QStringLiteral("TenantModel"));
    // Checked, then dropped: a tenant whose "ownerId" is no text raises the error before any field
    // is kept.
    read.text("ownerId");
    TenantModel t;
    t.m_id = id;
    t.m_fullName = read.text("fullName");
    t.m_phone = read.text("phone");
    t.m_email = read.optionalText("email");
    t.m_idNumber = read.optionalText("idNumber");
    t.m_idType = read.optionalText("idType");
    t.m_nationality = read.optionalText("nationality");
    t.m_propertyId = read.optionalText("propertyId");
    t.m_currentLeaseId = read.optionalText("currentLeaseId");
    t.m_notes = read.optionalText("notes");
    t.m_profilePhotoUrl = read.optionalText("profilePhotoUrl");
    t.m_createdAt = read.integer("createdAt");
    t.m_updatedAt = read.integer("updatedAt");
    return t;
}

FieldWriter TenantModel::write() const
{
    // An absent email is missing from toMap but null in toVariantMap; an empty text is present in
    // both.
    FieldWriter w(m_id);
    w.text("fullName", m_fullName)
        .text("phone", m_phone)
        .optionalText("email", m_email)
        .optionalText("idNumber", m_idNumber)
        .optionalText("idType", m_idType)
        .optionalText("nationality", m_nationality)
        .optionalText("propertyId", m_propertyId)
        .optionalText("currentLeaseId", m_currentLeaseId)
        .optionalText("notes", m_notes)
        .optionalText("profilePhotoUrl", m_profilePhotoUrl)
        .integer("createdAt", m_createdAt)
        .integer("updatedAt", m_updatedAt);
    return w;
}

Value TenantModel::toMap() const { return write().fields(); }

QVariantMap TenantModel::toVariantMap() const { return write().view(); }
