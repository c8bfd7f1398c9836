// Starts veltrix-lsp for Veltrix scripts, with the settings of "veltrix.*"
// as its initialization options.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
    const settings = vscode.workspace.getConfiguration('veltrix');
    const initializationOptions = {
        includePaths: settings.get('includePaths'),
        autoTypes: settings.get('autoTypes'),
        showNotes: settings.get('showNotes'),
        showWarnings: settings.get('showWarnings'),
    };
    if (settings.get('config'))
        initializationOptions.config = settings.get('config');
    const server = { command: settings.get('server') };
    client = new LanguageClient('veltrix', 'Veltrix', { run: server, debug: server }, {
        documentSelector: [{ scheme: 'file', language: 'veltrix' }],
        initializationOptions,
    });
    context.subscriptions.push(client);
    return client.start();
}

function deactivate() {
    return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
