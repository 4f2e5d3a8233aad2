'use strict';

// The deployment operator's grants of administrator rights on a cloud project, run with the
// server's credentials (no client may make a super administrator, and the store's rules refuse
// any administrator's change to their own rights):
//   GOOGLE_APPLICATION_CREDENTIALS=<service account key> GCLOUD_PROJECT=<project id> \
//     node functions/grant_admin.js grant EMAIL [--super] [--allow-unverified-email]
//   node functions/grant_admin.js revoke EMAIL
// Anyone may register any address: a grant to an account whose e-mail was never verified is
// refused unless --allow-unverified-email says otherwise.
// With FIREBASE_AUTH_EMULATOR_HOST and FIRESTORE_EMULATOR_HOST set, it writes to the emulators.
const { initializeApp } = require('firebase-admin/app');
const { getAuth } = require('firebase-admin/auth');
const { getFirestore } = require('firebase-admin/firestore');

const ALLOW_UNVERIFIED = '--allow-unverified-email';

function usage() {
  console.error('usage: node functions/grant_admin.js grant EMAIL [--super] [--allow-unverified-email]\n'
    + '       node functions/grant_admin.js revoke EMAIL\n'
    + 'A grant to an e-mail that was never verified is refused unless --allow-unverified-email is given.');
  process.exit(2);
}

async function main(args) {
  const [action, email, ...flags] = args;
  const known = action === 'grant' ? ['--super', ALLOW_UNVERIFIED] : [];
  if (!email || email.startsWith('--') || !['grant', 'revoke'].includes(action)
      || flags.some((f) => !known.includes(f)) || new Set(flags).size !== flags.length) usage();
  const isSuper = flags.includes('--super');
  const unverifiedAllowed = flags.includes(ALLOW_UNVERIFIED);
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
  if (action === 'grant' && !user.emailVerified && !unverifiedAllowed) {
    console.error(`The e-mail ${email.trim()} was never verified: anyone may have registered it. Nothing was granted; `
      + `to grant the rights all the same, add ${ALLOW_UNVERIFIED}.`);
    process.exit(1);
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
