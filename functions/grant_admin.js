'use strict';

// The deployment operator's grants of administrator rights on a cloud project, run with the
// server's credentials (no client may make a super administrator, and the store's rules refuse
// any administrator's change to their own rights):
//   GOOGLE_APPLICATION_CREDENTIALS=<service account key> GCLOUD_PROJECT=<project id> \
//     node functions/grant_admin.js grant EMAIL [--super]
//   node functions/grant_admin.js revoke EMAIL
// With FIREBASE_AUTH_EMULATOR_HOST and FIRESTORE_EMULATOR_HOST set, it writes to the emulators.
const { initializeApp } = require('firebase-admin/app');
const { getAuth } = require('firebase-admin/auth');
const { getFirestore } = require('firebase-admin/firestore');

function usage() {
  console.error('usage: node functions/grant_admin.js grant EMAIL [--super]\n'
    + '       node functions/grant_admin.js revoke EMAIL');
  process.exit(2);
}

async function main(args) {
  const [action, email, flag] = args;
  const isSuper = action === 'grant' && flag === '--super' && args.length === 3;
  if (!email || (args.length !== 2 && !isSuper) || !['grant', 'revoke'].includes(action)) usage();
  initializeApp();
  let user;
  try {
    user = await getAuth().getUserByEmail(email.trim());
  } catch (e) {
    if (e.code === 'auth/user-not-found') {
      console.error(`No account has the e-mail ${email.trim()}.`);
      process.exit(1);
    }
    throw e;
  }
  await getFirestore().collection('users').doc(user.uid).set({
    isAdmin: action === 'grant',
    isSuperAdmin: isSuper,
    updatedAt: Math.floor(Date.now() / 1000),
  }, { merge: true });
  const what = action === 'revoke' ? 'has no administrator rights'
    : isSuper ? 'is a super administrator' : 'is an administrator';
  console.log(`${email.trim()} (${user.uid}) ${what}`);
}

main(process.argv.slice(2)).catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});
