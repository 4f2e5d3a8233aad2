'use strict';

// The callable functions of the project.
const { onCall, HttpsError } = require('firebase-functions/v2/https');
const { initializeApp } = require('firebase-admin/app');
const { getFirestore } = require('firebase-admin/firestore');

initializeApp();

// One template per notification type, French, English and Turkish texts, under fixed ids so that
// a second call adds nothing twice. The same set as the embedded backend's.
const DEFAULTS = [
  {
    id: 'default_payment', type: 'payment', name: 'Paiement reçu',
    title: { fr: 'Paiement reçu', en: 'Payment received', tr: 'Ödeme alındı' },
    message: {
      fr: 'Votre paiement a bien été enregistré. Merci !',
      en: 'Your payment has been recorded. Thank you!',
      tr: 'Ödemeniz kaydedildi. Teşekkürler!',
    },
  },
  {
    id: 'default_contract', type: 'contract', name: 'Contrat bientôt expiré',
    title: { fr: 'Contrat bientôt expiré', en: 'Lease expiring soon', tr: 'Sözleşme yakında sona eriyor' },
    message: {
      fr: 'Un de vos contrats de location arrive bientôt à échéance. Pensez à le renouveler.',
      en: 'One of your leases ends soon. Remember to renew it.',
      tr: 'Kira sözleşmelerinizden biri yakında sona eriyor. Yenilemeyi unutmayın.',
    },
  },
  {
    id: 'default_reminder', type: 'reminder', name: 'Rappel de loyer',
    title: { fr: 'Rappel de loyer', en: 'Rent reminder', tr: 'Kira hatırlatması' },
    message: {
      fr: "N'oubliez pas d'enregistrer les loyers de ce mois.",
      en: "Remember to record this month's rent payments.",
      tr: 'Bu ayın kira ödemelerini kaydetmeyi unutmayın.',
    },
  },
  {
    id: 'default_system', type: 'system', name: 'Nouvelle version',
    title: { fr: 'Nouvelle version disponible', en: 'New version available', tr: 'Yeni sürüm mevcut' },
    message: {
      fr: "Une nouvelle version de l'application est disponible, avec des améliorations.",
      en: 'A new version of the application is available, with improvements.',
      tr: 'Uygulamanın iyileştirmeler içeren yeni bir sürümü mevcut.',
    },
  },
  {
    id: 'default_admin', type: 'admin', name: "Message de l'administration",
    title: { fr: "Message de l'administration", en: 'Message from the administrators', tr: 'Yönetimden mesaj' },
    message: {
      fr: 'Une opération de maintenance est prévue prochainement. Merci de votre compréhension.',
      en: 'A maintenance operation is planned soon. Thank you for your understanding.',
      tr: 'Yakında bir bakım çalışması planlanmaktadır. Anlayışınız için teşekkür ederiz.',
    },
  },
];

// The server's own writes pass no access rules: the caller's administrator rights are checked here,
// read fresh from their user document as the rules do.
async function requireAdmin(db, auth) {
  if (!auth || !auth.uid) {
    throw new HttpsError('unauthenticated', 'The caller is not signed in.');
  }
  const user = await db.collection('users').doc(auth.uid).get();
  const data = user.exists ? user.data() : {};
  if (data.isAdmin !== true && data.isSuperAdmin !== true) {
    throw new HttpsError('permission-denied',
      'The caller does not have permission to execute the specified operation.');
  }
}

exports.seedNotificationTemplates = onCall({ region: 'us-central1' }, async (request) => {
  const db = getFirestore();
  await requireAdmin(db, request.auth);
  const templates = db.collection('notification_templates');
  let created = 0;
  for (const d of DEFAULTS) {
    const ref = templates.doc(d.id);
    const existing = await ref.get();
    if (existing.exists) {
      continue;
    }
    const now = Math.floor(Date.now() / 1000);
    await ref.set({
      name: d.name,
      type: d.type,
      titles: d.title,
      messages: d.message,
      defaultData: {},
      createdAt: now,
      updatedAt: now,
      isActive: true,
    });
    ++created;
  }
  return { message: `${created} templates créés` };
});
