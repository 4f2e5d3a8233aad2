'use strict';

// The callable functions of the project, and what follows a moderation of a user.
const { onCall, HttpsError } = require('firebase-functions/v2/https');
const { onDocumentWritten } = require('firebase-functions/v2/firestore');
const { initializeApp } = require('firebase-admin/app');
const { getAuth } = require('firebase-admin/auth');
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

// A banned or suspended user (their own user document's flags, read at each call as the rules do)
// has no function do anything for them: an ID token issued before the ban lasts up to an hour.
function barred(data) {
  return !!data && (data.isBanned === true || data.isSuspended === true);
}

// The caller's user document (null when missing), refusing a caller who is signed out, banned or suspended.
async function requireUnbarred(db, auth) {
  if (!auth || !auth.uid) {
    throw new HttpsError('unauthenticated', 'The caller is not signed in.');
  }
  const user = await db.collection('users').doc(auth.uid).get();
  const data = user.exists ? user.data() : null;
  if (barred(data)) {
    throw new HttpsError('permission-denied', 'The caller is banned or suspended.');
  }
  return data;
}

// The server's own writes pass no access rules: the caller's administrator rights are checked here,
// read fresh from their user document as the rules do; a banned administrator has none.
async function requireAdmin(db, auth) {
  const data = (await requireUnbarred(db, auth)) || {};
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

// ---- the assistant's chat request

// The vendor's key stays here: landlords may not read the administrators' settings, so the chat
// request is made by the server, which adds the key, and only the vendor's reply goes back.
const http = require('http');
const https = require('https');

const CHAT_TIME_LIMIT_MS = 60000;

// Where the requests go: OPENAI_ENDPOINT of the function's environment (functions/.env), the
// vendor's host by default. Only https, or http to this machine's loopback address.
function chatEndpoint() {
  const given = process.env.OPENAI_ENDPOINT || 'https://api.openai.com';
  let url;
  try {
    url = new URL(given);
  } catch (e) {
    throw new HttpsError('failed-precondition', `Refused endpoint ${given}: only https is allowed`);
  }
  const loopback = ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);
  if (url.protocol !== 'https:' && !(url.protocol === 'http:' && loopback)) {
    throw new HttpsError('failed-precondition', `Refused endpoint ${url.origin}: only https is allowed`);
  }
  url.pathname = '/v1/chat/completions';
  url.search = '';
  return url;
}

// The settings as the application reads them, or null where it would find none it can use.
function chatSettings(data) {
  const kinds = [['apiKey', 'string'], ['model', 'string'], ['maxTokens', 'number'],
    ['temperature', 'number'], ['enabled', 'boolean']];
  for (const [name, kind] of kinds) {
    if (data[name] !== undefined && data[name] !== null && typeof data[name] !== kind) {
      return null;
    }
  }
  if (data.maxTokens != null && !Number.isInteger(data.maxTokens)) {
    return null;
  }
  return {
    apiKey: data.apiKey ?? null,
    model: data.model ?? 'gpt-3.5-turbo',
    maxTokens: data.maxTokens ?? 500,
    temperature: data.temperature ?? 0.7,
    enabled: data.enabled ?? false,
  };
}

// The assistant's limits, the application's too (functions/assistant_limits.json): a longer
// question or conversation is refused before anything is sent on the operator's key.
const LIMITS = require('./assistant_limits.json');

// The instruction is the server's own, as the application builds it on the embedded store: a
// caller's turns are the landlord's questions and the assistant's answers, nothing else.
const PROMPT_START = 'You are an AI assistant for a property management application called "Zelvo512". \n'
  + 'You help property owners manage their properties, tenants, contracts, and payments.\n\n'
  + 'You must respond ONLY in ';
const PROMPT_MIDDLE = '.\n\nYour role is to:\n'
  + '- Help users understand their property management data\n'
  + '- Provide insights about payments, tenants, contracts\n'
  + '- Suggest actions to improve property management\n'
  + '- Answer questions about the application features\n\n'
  + 'Be concise, helpful, and professional. Always respond in ';

// The summary of the landlord's counters from their user document, or null without one.
function userContext(user) {
  if (!user) {
    return null;
  }
  const stats = user.stats && typeof user.stats === 'object' ? user.stats : {};
  const count = (key) => (Number.isInteger(stats[key]) ? String(stats[key]) : '0');
  const income = typeof stats.totalIncomeThisMonth === 'number' ? String(stats.totalIncomeThisMonth) : '0';
  return 'User Statistics:\n- Total Properties: ' + count('totalProperties')
    + '\n- Total Tenants: ' + count('totalTenants')
    + '\n- Active Contracts: ' + count('activeContracts')
    + '\n- Pending Payments: ' + count('pendingPayments')
    + '\n- Late Payments: ' + count('latePayments')
    + '\n- Total Income This Month: ' + income;
}

// The caller's summary of its figures, as the application works them out from the landlord's records
// (the counters stored beside them are not kept up to date by every write), when it has exactly the
// summary's shape: only its numbers come from the caller, nothing else reaches the instruction.
const CONTEXT_SHAPE = new RegExp([
  /^User Statistics:\n- Total Properties: \d{1,9}\n- Total Tenants: \d{1,9}\n- Active Contracts: \d{1,9}/.source,
  /\n- Pending Payments: \d{1,9}\n- Late Payments: \d{1,9}/.source,
  /\n- Total Income This Month: -?\d{1,22}(\.\d{1,17})?(e[+-]\d{1,3})?$/.source,
].join(''));

function callersContext(data) {
  const context = data && data.context;
  return typeof context === 'string' && CONTEXT_SHAPE.test(context) ? context : null;
}

function systemPrompt(language, context) {
  const name = language === 'en' ? 'English' : language === 'tr' ? 'Türkçe' : 'français';
  let prompt = PROMPT_START + name + PROMPT_MIDDLE + name + '.';
  if (context) {
    prompt += '\n\nUser context:\n' + context;
  }
  return prompt;
}

// The caller's turns, the landlord's and the assistant's in turn, ending with the question; within
// the limits.
function chatTurns(data) {
  const messages = data && data.messages;
  const valid = Array.isArray(messages) && messages.length > 0 && messages.length % 2 === 1
    && messages.every((m, i) => m && typeof m === 'object' && Object.keys(m).join() === 'role,content'
      && m.role === (i % 2 === 0 ? 'user' : 'assistant') && typeof m.content === 'string');
  if (!valid) {
    throw new HttpsError('invalid-argument', 'The call takes the landlord\'s and the assistant\'s turns, ending with the question.');
  }
  if (messages.length > LIMITS.maxTurns) {
    throw new HttpsError('invalid-argument', `The conversation is too long: at most ${LIMITS.maxTurns} messages.`);
  }
  if (messages.some((m) => m.role === 'user' && m.content.length > LIMITS.maxQuestionChars)) {
    throw new HttpsError('invalid-argument', `The question is too long: at most ${LIMITS.maxQuestionChars} characters.`);
  }
  if (messages.reduce((n, m) => n + m.content.length, 0) > LIMITS.maxConversationChars) {
    throw new HttpsError('invalid-argument',
      `The conversation is too long: at most ${LIMITS.maxConversationChars} characters.`);
  }
  return messages.map((m) => ({ role: m.role, content: m.content }));
}

function chatLanguage(data) {
  const language = data && data.language;
  return ['fr', 'en', 'tr'].includes(language) ? language : 'fr';
}

// The request's JSON text, byte for byte the application's own: the temperature is always a
// decimal number, as the application writes it.
function chatBody(settings, messages) {
  const t = settings.temperature;
  const temperature = Number.isInteger(t) ? t.toFixed(1) : JSON.stringify(t);
  return `{"model":${JSON.stringify(settings.model)},"messages":${JSON.stringify(messages)},`
    + `"max_tokens":${JSON.stringify(settings.maxTokens)},"temperature":${temperature}}`;
}

// One POST with exactly the two headers; resolves with the reply's status, content type and bytes.
function post(url, key, body, timeoutMs) {
  return new Promise((resolve, reject) => {
    const bytes = Buffer.from(body, 'utf8');
    const request = (url.protocol === 'https:' ? https : http).request(url, {
      method: 'POST',
      headers: {
        'Content-Type': 'application/json',
        'Authorization': `Bearer ${key}`,
        'Content-Length': bytes.length,
      },
      agent: false,
    }, (reply) => {
      const chunks = [];
      reply.on('data', (c) => chunks.push(c));
      reply.on('end', () => resolve({
        status: reply.statusCode,
        contentType: reply.headers['content-type'] || '',
        body: Buffer.concat(chunks),
      }));
      reply.on('error', reject);
    });
    request.setTimeout(timeoutMs, () => {
      request.destroy(new HttpsError('deadline-exceeded', `No reply within ${timeoutMs / 1000} seconds`));
    });
    request.on('error', reject);
    request.end(bytes);
  });
}

// The reply's bytes with every occurrence of the key masked (a vendor's error may echo it).
function withoutKey(bytes, key) {
  const pattern = Buffer.from(key, 'utf8').toString('latin1');
  return Buffer.from(bytes.toString('latin1').split(pattern).join('***'), 'latin1');
}

exports.chatCompletion = onCall({ region: 'us-central1', timeoutSeconds: 90 }, async (request) => {
  const user = await requireUnbarred(getFirestore(), request.auth);
  const turns = chatTurns(request.data);
  const messages = [{ role: 'system', content: systemPrompt(chatLanguage(request.data),
    callersContext(request.data) || userContext(user)) }, ...turns];
  const stored = await getFirestore().collection('app_config').doc('openai').get();
  const settings = stored.exists ? chatSettings(stored.data()) : null;
  if (!settings || settings.enabled !== true) {
    throw new HttpsError('failed-precondition', 'OpenAI is not configured or disabled');
  }
  if (!settings.apiKey) {
    throw new HttpsError('failed-precondition', 'OpenAI API key is not set');
  }
  const asked = Number(request.data.timeoutMs);
  const timeoutMs = Number.isInteger(asked) && asked > 0 ? Math.min(asked, CHAT_TIME_LIMIT_MS) : CHAT_TIME_LIMIT_MS;
  let reply;
  try {
    reply = await post(chatEndpoint(), settings.apiKey, chatBody(settings, messages), timeoutMs);
  } catch (e) {
    if (e instanceof HttpsError) {
      throw e;
    }
    throw new HttpsError('unavailable', String(e.message).split(settings.apiKey).join('***'));
  }
  return {
    status: reply.status,
    contentType: reply.contentType,
    body: withoutKey(reply.body, settings.apiKey).toString('base64'),
  };
});

// ---- bans and suspensions

// A banned or suspended user's account is disabled and their sessions revoked, so that no client
// renews their tokens; it is enabled again once both flags are cleared. A deleted document changes
// nothing: the account goes with it, or stays as it was.
exports.moderateAccount = onDocumentWritten({ document: 'users/{uid}', region: 'us-central1' }, async (event) => {
  const change = event.data;
  if (!change || !change.after.exists) {
    return;
  }
  const uid = event.params.uid;
  const was = barred(change.before.exists ? change.before.data() : null);
  const is = barred(change.after.data());
  if (!was && !is) {
    return;
  }
  const auth = getAuth();
  try {
    if (is) {
      const account = await auth.getUser(uid);
      if (was && account.disabled) {
        return;
      }
      await auth.updateUser(uid, { disabled: true });
      await auth.revokeRefreshTokens(uid);
      console.log(`Account ${uid} disabled: banned or suspended`);
    } else {
      await auth.updateUser(uid, { disabled: false });
      console.log(`Account ${uid} enabled: no longer banned or suspended`);
    }
  } catch (e) {
    if (e.code === 'auth/user-not-found') {
      console.log(`No account ${uid} to moderate`);
      return;
    }
    throw e;
  }
});
