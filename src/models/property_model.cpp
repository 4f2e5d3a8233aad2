/*
 * Carries a property document between its stored form and a PropertyModel. fromFirestore reads
 * each field by key with the type it must have, and an exception from a read leaves the caller
 * with no record. write names the kept fields once for both outputs, so a field added to the reads
 * must be added there too or it is lost on the way out.
 */
#include "property_model.h"

PropertyModel PropertyModel::fromFirestore(const Value &fields, const QString &id)
{
    const FieldReader read(fields, QStringLiteral("PropertyModel"));
    // Called for the exception alone; since write leaves "ownerId" out, toMap's result is not a
    // complete document.
    read.text("ownerId");
    PropertyModel p;
    p.m_id = id;
    p.m_title = read.text("title");
    p.m_address = read.text("address");
    p.m_city = read.text("city");
    p.m_country = read.text("country");
    p.m_type = read.text("type");
    p.m_rooms = read.integer("rooms");
    p.m_area = read.number("area");
    p.m_monthlyRent = read.number("monthlyRent");
    p.m_currency = read.text("currency");
    // A document without a status counts as vacant, the same value a default-built record starts
    // with.
    p.m_status = read.text("status", QStringLiteral("vacant"));
    p.m_currentTenantId = read.optionalText("currentTenantId");
    p.m_currentLeaseId = read.optionalText("currentLeaseId");
    p.m_images = read.textList("images");
    p.m_notes = read.optionalText("notes");
    p.m_createdAt = read.integer("createdAt");
    p.m_updatedAt = read.integer("updatedAt");
    // Kept optional so that an unknown count differs from zero: 0 is written as 0, an absent one
    // is left out of toMap.
    p.m_bedrooms = read.optionalInteger("bedrooms");
    p.m_livingRooms = read.optionalInteger("livingRooms");
    p.m_kitchens = read.optionalInteger("kitchens");
    p.m_bathrooms = read.optionalInteger("bathrooms");
    return p;
}

FieldWriter PropertyModel::write() const
{
    FieldWriter w(m_id);
    w.text("title", m_title)
        .text("address", m_address)
        .text("city", m_city)
        .text("country", m_country)
        .text("type", m_type)
        .integer("rooms", m_rooms)
        .number("area", m_area)
        .number("monthlyRent", m_monthlyRent)
        .text("currency", m_currency)
        .text("status", m_status)
        .optionalText("currentTenantId", m_currentTenantId)
        .optionalText("currentLeaseId", m_currentLeaseId)
        .textList("images", m_images)
        .optionalText("notes", m_notes)
        .integer("createdAt", m_createdAt)
        .integer("updatedAt", m_updatedAt)
        .optionalInteger("bedrooms", m_bedrooms)
        .optionalInteger("livingRooms", m_livingRooms)
        .optionalInteger("kitchens", m_kitchens)
        .optionalInteger("bathrooms", m_bathrooms);
    return w;
}

Value PropertyModel::toMap() const { return write().fields(); }

QVariantMap PropertyModel::toVariantMap() const { return write().view(); }
