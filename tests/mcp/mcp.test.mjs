// The `zoradur mcp` verb against the protocol's own client library, and a raw table of what
// that client never sends. Run by CTest with ZORADUR_CLI naming the built command; exits 77
// (skipped) when the pinned client is not installed (scripts/setup runs npm ci).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import {
    chmodSync,
    existsSync,
    mkdirSync,
    mkdtempSync,
    readdirSync,
    readFileSync,
    realpathSync,
    renameSync,
    writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
if (!existsSync(join(here, "node_modules", "@modelcontextprotocol", "sdk"))) {
    console.log("The protocol client is not installed (npm ci in tests/mcp); skipped.");
    process.exit(77);
}
const { Client } = await import("@modelcontextprotocol/sdk/client/index.js");
const { StdioClientTransport } = await import("@modelcontextprotocol/sdk/client/stdio.js");

const command = process.env.ZORADUR_CLI;
assert.ok(command, "ZORADUR_CLI names the built zoradur");

// A data folder and a runtime folder of the test's own.
function folders() {
    const home = realpathSync(mkdtempSync(join(tmpdir(), "zoradur-mcp-home-")));
    const runtime = realpathSync(mkdtempSync(join(tmpdir(), "zoradur-mcp-run-")));
    chmodSync(runtime, 0o700);
    return { home, runtime, env: { ZORADUR_HOME: home, XDG_RUNTIME_DIR: runtime } };
}

// The running app, as the tool tells it: a socket of this user where the app keeps it, and a
// relay that answers the requests named in `answers` a little later (the rest never).
async function scriptedApp({ home, runtime }, answers = {}) {
    const hash = createHash("sha256").update(home).digest("hex").slice(0, 16);
    const folder = join(runtime, "co.orvel.zoradur");
    mkdirSync(folder, { mode: 0o700, recursive: true });
    const server = createServer((socket) => socket.on("error", () => {}));
    await new Promise((resolve) => server.listen(join(folder, `app-${hash}.sock`), resolve));
    const relay = join(home, "relay");
    const taken = new Set();
    const poll = setInterval(() => {
        if (!existsSync(relay)) return;
        for (const name of readdirSync(relay)) {
            const id = /^req-(.+)\.txt$/.exec(name)?.[1];
            if (!id || taken.has(id)) continue;
            taken.add(id);
            const text = readFileSync(join(relay, name), "utf8");
            if (!(text in answers)) continue;
            setTimeout(() => {
                writeFileSync(join(relay, `.${id}`), answers[text], { mode: 0o600 });
                renameSync(join(relay, `.${id}`), join(relay, `${id}.json`));
            }, 100);
        }
    }, 10);
    return { close: () => (clearInterval(poll), server.close()) };
}

async function connect(fixture) {
    const client = new Client({ name: "zoradur-tests", version: "1.0.0" });
    const transport = new StdioClientTransport({
        command,
        args: ["mcp"],
        env: fixture.env,
        stderr: "pipe",
    });
    await client.connect(transport);
    return client;
}

test("initializes, answers ping and lists the nine tools with their hints", async () => {
    const client = await connect(folders());
    try {
        assert.equal(client.getServerVersion().name, "zoradur");
        assert.deepEqual(await client.ping(), {});
        const { tools } = await client.listTools();
        assert.deepEqual(
            tools.map((tool) => tool.name),
            [
                "get_approval_guide",
                "list_approvals",
                "list_blocked_connections",
                "list_rules",
                "decide_approval",
                "explain_connection",
                "set_profile_goal",
                "set_new_app_mode",
                "set_app_rule",
            ],
        );
        const byName = Object.fromEntries(tools.map((tool) => [tool.name, tool]));
        assert.equal(byName.list_rules.annotations.readOnlyHint, true);
        assert.equal(byName.set_app_rule.annotations.readOnlyHint, false);
        assert.equal(byName.set_app_rule.annotations.title, byName.set_app_rule.title);
    } finally {
        await client.close();
    }
});

test("gives structured content and reports progress while it waits for the app", async () => {
    const fixture = folders();
    const app = await scriptedApp(fixture, { approvals: "[]" });
    const client = await connect(fixture);
    try {
        const rules = await client.callTool({ name: "list_rules" });
        assert.equal(rules.isError, undefined);
        assert.equal(typeof rules.structuredContent.profile, "string");
        assert.deepEqual(JSON.parse(rules.content[0].text), rules.structuredContent);

        const progress = [];
        const listed = await client.callTool({ name: "list_approvals" }, undefined, {
            onprogress: (update) => progress.push(update),
        });
        assert.deepEqual(listed.structuredContent, { count: 0, groups: [] });
        assert.equal(progress.length, 1);
        assert.equal(progress[0].progress, 1);
        assert.equal(progress[0].message, "Asking Zoradur for the waiting approvals…");
    } finally {
        await client.close();
        app.close();
    }
});

test("an allowing tool answers with an error result, not a protocol error", async () => {
    const client = await connect(folders());
    try {
        const refused = await client.callTool({
            name: "set_app_rule",
            arguments: { app: "process:curl", allowed: true },
        });
        assert.equal(refused.isError, true);
        assert.match(refused.content[0].text, /^Only the person can allow an app\./);
    } finally {
        await client.close();
    }
});

test("a cancelled call stops waiting for the app and takes its request back", async () => {
    const fixture = folders();
    const app = await scriptedApp(fixture);
    const client = await connect(fixture);
    try {
        const abort = new AbortController();
        let reported;
        const started = new Promise((resolve) => (reported = resolve));
        const call = client.callTool(
            { name: "explain_connection", arguments: { app: "process:curl" } },
            undefined,
            { signal: abort.signal, onprogress: () => reported(), timeout: 60000 },
        );
        call.catch(() => {});
        await started;
        const relay = join(fixture.home, "relay");
        const requests = () =>
            existsSync(relay) ? readdirSync(relay).filter((name) => name.startsWith("req-")) : [];
        for (let tries = 0; tries < 100 && requests().length === 0; ++tries)
            await new Promise((resolve) => setTimeout(resolve, 20));
        assert.equal(requests().length, 1);
        abort.abort();
        await assert.rejects(call);
        // The server lives on, and the tool's request is gone from the relay folder.
        assert.deepEqual(await client.ping(), {});
        for (let tries = 0; tries < 100 && readdirSync(relay).length > 0; ++tries)
            await new Promise((resolve) => setTimeout(resolve, 20));
        assert.deepEqual(readdirSync(relay), []);
    } finally {
        await client.close();
        app.close();
    }
});

// What the client never sends, straight onto the tool's standard input.
function raw(lines) {
    const fixture = folders();
    return new Promise((resolve, reject) => {
        const child = spawn(command, ["mcp"], { env: { ...process.env, ...fixture.env } });
        let out = "";
        child.stdout.on("data", (chunk) => (out += chunk));
        child.on("error", reject);
        child.on("close", (status) => resolve({ status, lines: out.split("\n").filter(Boolean) }));
        child.stdin.end(lines.join("\n") + "\n");
    });
}

function sortedKeys(value) {
    if (Array.isArray(value)) return value.map(sortedKeys);
    if (value && typeof value === "object")
        return Object.fromEntries(
            Object.keys(value)
                .sort()
                .map((key) => [key, sortedKeys(value[key])]),
        );
    return value;
}

test("answers raw input the client never sends", async () => {
    const parseError = '{"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"}';
    const invalid = (id) =>
        `{"error":{"code":-32600,"message":"Invalid Request"},"id":${id},"jsonrpc":"2.0"}`;
    const rows = [
        ["5", parseError],
        ["[]", invalid("null")],
        ['{"jsonrpc":"1.0","id":7,"method":"ping"}', invalid("7")],
        ['{"jsonrpc":"2.0","id":null,"method":"ping"}', '{"id":null,"jsonrpc":"2.0","result":{}}'],
        ['{"jsonrpc":"2.0","id":"7","method":"ping"}', '{"id":"7","jsonrpc":"2.0","result":{}}'],
        ['{"jsonrpc":"2.0","id":8,"method":"ping"}', '{"id":8,"jsonrpc":"2.0","result":{}}'],
        [
            '[{"jsonrpc":"2.0","id":1,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"},5]',
            `[{"id":1,"jsonrpc":"2.0","result":{}},${invalid("null")}]`,
        ],
        [
            '{"jsonrpc":"2.0","id":9,"method":"initialize","params":{"protocolVersion":"2024-11-05"}}',
            /"id":9,.*"protocolVersion":"2024-11-05"/,
        ],
        [
            '{"jsonrpc":"2.0","id":10,"method":"initialize","params":{"protocolVersion":"2099-01-01"}}',
            /"id":10,.*"protocolVersion":"2025-11-25"/,
        ],
        [
            '{"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"list_rules","arguments":[]}}',
            '{"error":{"code":-32602,"message":"Tool arguments must be an object"},"id":11,"jsonrpc":"2.0"}',
        ],
    ];
    const { status, lines } = await raw(rows.map(([input]) => input));
    assert.equal(status, 0);
    assert.equal(lines.length, rows.length);
    for (const [input, expected] of rows) {
        const found =
            typeof expected === "string"
                ? lines.includes(expected)
                : lines.some((line) => expected.test(line));
        assert.ok(found, `no answer to ${input} in:\n${lines.join("\n")}`);
    }
    // Every message is compact JSON with its keys sorted at every level.
    const listed = await raw(['{"jsonrpc":"2.0","id":1,"method":"tools/list"}']);
    for (const line of [...lines, ...listed.lines])
        assert.equal(line, JSON.stringify(sortedKeys(JSON.parse(line))));
});
