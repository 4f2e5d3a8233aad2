/*
 * Supplies the assistant's chat texts in French, English and Turkish: the title, the input hint,
 * message ages, the greeting and the error messages. The builder turns literal rows into a
 * translation table, and the macro on the last line ties that builder to AIAssistantTranslations.
 */
#include "ai_assistant_translations.h"

#include "translate/translation_rows.h"

namespace {

TranslationTable buildAIAssistantTable()
{
    // Each row is the key followed by its French, English and Turkish text. Marks such as
    // {minutes}, {hours} and {max} are stored as they stand: with 5 put in for {minutes}, the
    // English text reads "5 min ago". A mark has to keep the same spelling in the three languages.
    // Long texts are split into adjacent literals that the compiler joins, so each piece but the
    // last ends with its own space.
    return tableFromRows({{
        {"title", "Assistant IA", "AI Assistant", "AI Asistan"},
        {"placeholder", "Posez votre question...", "Ask your question...", "Sorunuzu sorun..."},
        {"now", "Maintenant", "Now", "Şimdi"},
        {"minutesAgo", "Il y a {minutes} min", "{minutes} min ago", "{minutes} dakika önce"},
        {"hoursAgo", "Il y a {hours} h", "{hours} h ago", "{hours} saat önce"},
        {"welcomeMessage",
         "Bonjour ! Je suis votre assistant IA pour la gestion immobilière. Je peux vous aider à gérer vos "
         "propriétés, locataires, contrats et paiements. Comment puis-je vous aider aujourd'hui ?",
         "Hello! I'm your AI assistant for property management. I can help you manage your properties, tenants, "
         "contracts, and payments. How can I help you today?",
         "Merhaba! Ben emlak yönetimi için yapay zekâ asistanınızım. Mülklerinizi, kiracılarınızı, sözleşmelerinizi "
         "ve ödemelerinizi yönetmenize yardımcı olabilirim. Bugün size nasıl yardımcı olabilirim?"},
        {"errorSendingMessage", "Erreur lors de l'envoi du message", "Error sending message", "Mesaj gönderilirken hata"},
        {"errorResponse", "Désolé, je n'ai pas pu traiter votre demande. Veuillez réessayer.",
         "Sorry, I couldn't process your request. Please try again.",
         "Üzgünüm, isteğinizi işleyemedim. Lütfen tekrar deneyin."},
        {"questionTooLong", "Votre question est trop longue : {max} caractères au plus. Raccourcissez-la.",
         "Your question is too long: {max} characters at most. Please shorten it.",
         "Sorunuz çok uzun: en fazla {max} karakter. Lütfen kısaltın."},
        {"openAINotConfigured", "L'assistant IA n'est pas configuré. Veuillez contacter l'administrateur.",
         "AI assistant is not configured. Please contact the administrator.",
         "AI asistanı yapılandırılmamış. Lütfen yönetici ile iletişime geçin."},
    }});
}

} // namespace

ZELVO_TRANSLATIONS_DEFINE(AIAssistantTranslations, buildAIAssistantTable)
