// The bytes of emscripten's loader (zeichnen.js) by the part of the runtime
// each top-level statement belongs to, for scripts/wasm_parts.py: one line
// "bytes<TAB>part" per part, largest first. Parsed with acorn, which emcc
// itself runs on (NODE_PATH=/usr/share/nodejs).
"use strict";
const fs = require("fs");
const acorn = require("acorn");

// A statement's part: the first whose names begin one of the names it
// declares or assigns.
const PARTS = [
  ["embind", [
    "__embind", "_embind", "__emval", "_emval", "emval", "embind", "registeredTypes", "typeDependencies",
    "awaitingDependencies", "registerType", "whenDependentTypesAreResolved", "throwBindingError", "BindingError",
    "throwInternalError", "InternalError", "UnboundTypeError", "throwUnboundTypeError", "getTypeName",
    "readLatin1String", "craftInvokerFunction", "heap32VectorToArray", "requireRegisteredType", "requireFunction",
    "new_", "makeLegalFunctionName", "createNamedFunction", "extendError", "simpleReadValueFromPointer",
    "floatReadValueFromPointer", "integerReadValueFromPointer", "getShiftFromSize", "init_emval",
    "count_emval_handles", "get_first_emval", "char_0", "char_9", "structRegistrations", "tupleRegistrations",
    "genericPointerToWireType", "constNoSmartPtrRawPointerToWireType", "nonConstNoSmartPtrRawPointerToWireType",
    "RegisteredPointer", "ClassHandle", "init_ClassHandle", "init_RegisteredPointer", "upcastPointer",
    "downcastPointer", "getInheritedInstance", "getBasestPointer", "registeredInstances", "registeredPointers",
    "registeredClasses", "attachFinalizer", "detachFinalizer", "finalizationRegistry", "releaseClassHandle",
    "runDestructors", "runDestructor", "shallowCopyInternalPointer", "makeClassHandle", "getInstance",
    "flushPendingDeletes", "deletionQueue", "delayFunction", "setDelayFunction", "ensureOverloadTable",
    "exposePublicSymbol", "replacePublicSymbol", "validateThis", "init_embind", "getLiveInheritedInstances",
    "getInheritedInstanceCount", "PureVirtualError", "throwInstanceAlreadyDeleted"]],
  ["Asyncify", ["Asyncify", "_emscripten_sleep", "handleSleep", "__asyncjs"]],
  ["C++ exceptions (JS)", [
    "___cxa", "_cxa", "exceptionLast", "exceptionCaught", "uncaughtExceptionCount", "ExceptionInfo", "CatchInfo",
    "___resumeException", "_llvm_eh", "invoke_", "getTempRet0", "setTempRet0", "tempRet0", "___gxx"]],
  ["files and standard output", [
    "FS", "MEMFS", "TTY", "PATH", "PATH_FS", "ERRNO_CODES", "SYSCALLS", "_fd_", "___syscall", "_environ",
    "getEnvStrings", "ENV", "_proc_exit", "_exit", "mmapAlloc", "zeroMemory", "intArrayFromString", "printChar",
    "printCharBuffers", "flush_NO_FILESYSTEM"]],
  ["strings", [
    "UTF8", "UTF16", "UTF32", "stringToUTF", "lengthBytesUTF", "AsciiToString", "stringToAscii", "allocateUTF8",
    "writeArrayToMemory", "writeAsciiToMemory", "writeStringToMemory"]],
  ["loading the module, the memory", [
    "wasm", "instantiate", "createWasm", "getBinary", "getBinaryPromise", "isDataURI", "isFileURI", "dataURIPrefix",
    "receiveInstance", "asmLibraryArg", "info", "removeRunDependency", "addRunDependency", "runDependencies",
    "dependenciesFulfilled", "runDependencyWatcher", "updateGlobalBufferAndViews", "buffer", "HEAP",
    "emscripten_realloc_buffer", "_emscripten_resize_heap", "_emscripten_memcpy_big", "_emscripten_get_heap_max",
    "abortOnCannotGrowMemory", "INITIAL_MEMORY"]],
];

function names(node) {
  const out = [];
  const visit = (n) => {
    if (!n || typeof n !== "object") return;
    if (n.type === "FunctionDeclaration" && n.id) out.push(n.id.name);
    else if (n.type === "VariableDeclaration") n.declarations.forEach((d) => d.id.name && out.push(d.id.name));
    else if (n.type === "ExpressionStatement") visit(n.expression);
    else if (n.type === "AssignmentExpression") {
      const left = n.left;
      if (left.type === "Identifier") out.push(left.name);
      else if (left.type === "MemberExpression") {
        let object = left;
        while (object.type === "MemberExpression") object = object.object;
        // Module["_foo"] = ...: the export's own name.
        if (object.name === "Module" && left.property.type === "Literal") out.push(String(left.property.value));
        else if (object.type === "Identifier") out.push(object.name);
      }
    } else if (n.type === "SequenceExpression") n.expressions.forEach(visit);
  };
  visit(node);
  return out;
}

function partOf(node) {
  for (const name of names(node)) {
    for (const [part, prefixes] of PARTS) {
      if (prefixes.some((prefix) => name.startsWith(prefix))) return part;
    }
  }
  // The exports' wrappers: var _foo = Module["_foo"] = function() {...}.
  if (names(node).some((n) => /^(_|dynCall_)/.test(n))) return "the module's exports";
  return "the rest of the runtime";
}

const file = process.argv[2];
const text = fs.readFileSync(file);
const source = text.toString("utf8");
const program = acorn.parse(source, {ecmaVersion: 2021});
const sizes = new Map();
let last = 0;
for (const node of program.body) {
  // Byte offsets: the file is read as UTF-8, acorn counts UTF-16 units.
  const end = Buffer.byteLength(source.slice(0, node.end));
  const part = partOf(node);
  sizes.set(part, (sizes.get(part) || 0) + end - last);
  last = end;
}
const rest = "the rest of the runtime";
if (last < text.length) sizes.set(rest, (sizes.get(rest) || 0) + text.length - last);
[...sizes].sort((a, b) => b[1] - a[1]).forEach(([part, size]) => console.log(`${size}\t${part}`));
