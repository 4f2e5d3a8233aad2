/*
 * Gives the notice shown while the service does not answer, in three languages, as a table of one
 * key registered for the views.
 */
#include "service_notice_translations.h"

#include "translate/translation_rows.h"

namespace {
TranslationTable buildServiceNoticeTable()
{
    // Adjacent literals join into one text, so each piece but the last ends with a space.
    return tableFromRows({{
        {"fromCache",
         "Le service ne répond pas : ce qui est affiché est ce que cet appareil en a gardé, et sera mis à jour dès "
         "qu'il répondra.",
         "The service is not answering: what is shown is what this device kept of it, and it is brought up to date "
         "as soon as the service answers.",
         "Hizmet yanıt vermiyor: gösterilen, bu cihazın ondan sakladıklarıdır ve hizmet yanıt verir vermez "
         "güncellenir."},
    }});
}
} // namespace

ZELVO_TRANSLATIONS_DEFINE(ServiceNoticeTranslations, buildServiceNoticeTable)
