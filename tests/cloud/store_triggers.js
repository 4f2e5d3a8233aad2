'use strict';
// Tells Google's document store emulator of the document triggers the functions emulator loaded, as
// firebase-tools does for a store emulator it starts itself, so that a write runs them:
//   node store_triggers.js <functions host:port> <store host:port> <project>
// The store then sends each matching write to /functions/projects/<project>/triggers/<key>.
const [functionsHost, storeHost, project] = process.argv.slice(2);

async function main() {
  const listed = await fetch(`http://${functionsHost}/backends`);
  if (!listed.ok) {
    throw new Error(`the functions emulator did not list its functions: ${listed.status}`);
  }
  const { backends } = await listed.json();
  for (const backend of backends) {
    for (const trigger of backend.functionTriggers || []) {
      const event = trigger.eventTrigger;
      if (!event || !String(event.eventType).startsWith('google.cloud.firestore.document.v1.')) {
        continue;
      }
      const filters = event.eventFilters || {};
      const patterns = event.eventFilterPathPatterns || {};
      const document = patterns.document
        ? { value: patterns.document, matchType: 'PATH_PATTERN' }
        : { value: filters.document, matchType: 'EXACT' };
      // The functions emulator's key of a trigger it loaded once: its id and generation 0.
      const key = `${trigger.id}-0`;
      const added = await fetch(
        `http://${storeHost}/emulator/v1/projects/${project}/eventarcTrigger?eventarcTriggerId=${encodeURIComponent(key)}`, {
          method: 'POST',
          headers: { 'content-type': 'application/json' },
          body: JSON.stringify({
            eventType: event.eventType,
            database: filters.database || '(default)',
            namespace: filters.namespace || '(default)',
            document,
          }),
        });
      if (!added.ok) {
        throw new Error(`the store emulator refused the trigger ${key}: ${added.status} ${await added.text()}`);
      }
      console.log(`store trigger ${key} on ${document.value}`);
    }
  }
}

main().catch((e) => {
  console.error(e.message || e);
  process.exit(1);
});
